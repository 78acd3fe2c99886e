#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# What the progress measure costs a run: the runner on one input, with
# --progress and without it, one after the other, pinned to the given
# processors.
#
#   bench/progress_overhead.sh BEXOREL_CLI INPUT CPUS THREADS ROUNDS [OPTION]...
#
# CPUS as taskset takes them (0, 4-5); the OPTIONs go to every run (--kelly).
# Prints the seconds of each pair, then the least and the median of each.
set -eu
cli=$1 input=$2 cpus=$3 threads=$4 rounds=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

seconds() {
    start=$(date +%s%N)
    taskset -c "$cpus" "$cli" --threads "$threads" "$@" "$input" > /dev/null 2>&1
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 ))" | awk '{ printf "%.2f", $1 / 1000 }'
}

i=0
while [ "$i" -lt "$rounds" ]; do
    off=$(seconds "$@")
    on=$(seconds --progress "$@")
    echo "$off" >> "$work/off"
    echo "$on" >> "$work/on"
    echo "round $((i + 1)): off $off s, on $on s"
    i=$((i + 1))
done
for kind in off on; do
    sort -n "$work/$kind" | awk -v kind="$kind" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
              printf "%s: least %.2f s, median %.2f s\n", kind, v[1], m }'
done
