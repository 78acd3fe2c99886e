#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares two versions of the engine run for run, bit for bit.
#
#   bench/compare_engines.sh OLD_TREE NEW_TREE [RUNS_FILE]
#
# Builds bench/table_digest.cpp (of NEW_TREE) against the engine sources of
# each tree, with the build's floating-point flags, feeds both the same run
# lines (RUNS_FILE, or those bench/generate_runs.py writes with its default
# seed) and compares their answers line by line. Exit status 0 when every
# run gives the same counts, progress points and table. With DIGEST_OUT set
# to a folder, both answers are kept there (old.out, new.out) as they come.
#
# The sweep made when the Kelly searches were first left for later, against
# a checkout of the commit before (git worktree add OLD 84c0f75 --detach):
#   bench/generate_runs.py --kelly --count 250 --seed 7 > runs
#   bench/generate_runs.py --count 150 --seed 8 --max-events 7 >> runs
#   DIGEST_OUT=out bench/compare_engines.sh OLD . runs
set -eu
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
runs=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

flags="-std=c++20 -O2 -g -DNDEBUG -ffp-contract=off -fno-fast-math -ftrapping-math \
-fno-builtin-logl -fno-builtin-expl -fno-builtin-powl -fno-builtin-log -fno-builtin-exp -fno-builtin-pow"
# shellcheck disable=SC2086
build() { c++ $flags -I"$1/src" "$1"/src/engine/*.cpp "$new/bench/table_digest.cpp" -pthread -o "$2"; }
build "$old" "$work/digest-old" &
build "$new" "$work/digest-new" &
wait
[ -x "$work/digest-old" ] && [ -x "$work/digest-new" ] || exit 1

if [ -z "$runs" ]; then
    runs="$work/runs"
    python3 "$new/bench/generate_runs.py" > "$runs"
fi
out=${DIGEST_OUT:-$work}
"$work/digest-old" < "$runs" > "$out/old.out" &
"$work/digest-new" < "$runs" > "$out/new.out" &
wait
if cmp -s "$out/old.out" "$out/new.out"; then
    echo "same: $(wc -l < "$out/new.out") runs"
else
    diff "$out/old.out" "$out/new.out" | head -40
    exit 1
fi
