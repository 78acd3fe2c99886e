#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# What the progress measure costs a run: the runner on one input, without
# --progress and with it, one after the other, pinned to the given
# processors; with several runners, each in turn within every round.
#
#   bench/progress_overhead.sh INPUT CPUS THREADS ROUNDS CLI...
#
# CPUS as taskset takes them (3, 4-5); RUN_OPTIONS go to every run
# (default --kelly). Prints the seconds of every run, on the clock and of
# processor time (user and system, every thread of the run), then the
# median of each runner without and with the measure. Processor time is
# what to read on a machine busy with other work.
set -eu
input=$1 cpus=$2 threads=$3 rounds=$4
shift 4
options=${RUN_OPTIONS---kelly}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# "WALL CPU" seconds of one run.
seconds() {
    # shellcheck disable=SC2086
    /usr/bin/time -f "%e %U %S" -o "$work/time" taskset -c "$cpus" "$1" --threads "$threads" $options $2 \
        "$input" > /dev/null 2>&1
    awk '{ printf "%.2f %.2f", $1, $2 + $3 }' "$work/time"
}

i=1
while [ "$i" -le "$rounds" ]; do
    n=0
    for cli in "$@"; do
        n=$((n + 1))
        off=$(seconds "$cli" "")
        on=$(seconds "$cli" --progress)
        echo "$off" >> "$work/$n.off"
        echo "$on" >> "$work/$n.on"
        echo "round $i, $cli: off $off s, on $on s (on the clock, of processor time)"
    done
    i=$((i + 1))
done
median='{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
n=0
for cli in "$@"; do
    n=$((n + 1))
    for kind in off on; do
        wall=$(cut -d' ' -f1 "$work/$n.$kind" | sort -n | awk "$median")
        cpu=$(cut -d' ' -f2 "$work/$n.$kind" | sort -n | awk "$median")
        echo "$cli $kind: median $wall s on the clock, $cpu s of processor time"
    done
done
