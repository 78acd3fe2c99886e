#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# bexorel-cli under address-space limits from the least it starts with up to
# what a whole run needs: memory runs out for the results table before the
# run, in it, or for the --all text after it, and each ends with status 4
# and "bexorel-cli: out of memory", never with an abort; a run that fits
# prints the table of the unlimited run, byte for byte.
# usage: memory_limits.sh BEXOREL_CLI
set -eu
# The --all text names the run's start: a fixed one, so that runs compare.
export SOURCE_DATE_EPOCH=1767225600
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Eight events in Kelly mode: some 16,000 variants, most of them stored,
# so the --all text runs to megabytes.
printf '0.95\r\n100\r\n1\r\n1000\r\n' > "$work/eight.bxr"
for i in 1 2 3 4 5 6 7 8; do printf '1.5 3\r\n' >> "$work/eight.bxr"; done

# run LIMIT NAME ARGS...: the status of the run under the limit, its output in $work/NAME.
run() {
  limit=$1 name=$2
  shift 2
  status=0
  (ulimit -v "$limit" && exec "$cli" "$@") > "$work/$name.out" 2> "$work/$name.err" || status=$?
  echo "$status"
}

"$cli" --kelly --threads 1 --format csv --all "$work/eight.bxr" > "$work/all.expected" 2>/dev/null
"$cli" --kelly --threads 1 --format tsv --top 5 "$work/eight.bxr" > "$work/tsv.expected" 2>/dev/null
[ "$(wc -c < "$work/all.expected")" -gt 1000000 ] || { echo "the --all text is too short"; exit 1; }

# The least limit the program starts with at all (the loader's need).
limit=2048
while [ "$(run "$limit" version --version)" != 0 ]; do
  limit=$((limit + 256))
  [ "$limit" -lt 200000 ] || { echo "bexorel-cli --version does not start under 200 MB"; exit 1; }
done

limit0=$limit
run_failed=0 output_failed=0
while :; do
  all=$(run "$limit" all --kelly --threads 1 --format csv --all "$work/eight.bxr")
  tsv=$(run "$limit" tsv --kelly --threads 1 --format tsv --top 5 "$work/eight.bxr")
  for name in all tsv; do
    eval "status=\$$name"
    case $status in
      0) cmp -s "$work/$name.expected" "$work/$name.out" ||
           { echo "ulimit -v $limit, $name: another output"; exit 1; } ;;
      4) [ "$(cat "$work/$name.err")" = "bexorel-cli: out of memory" ] && [ ! -s "$work/$name.out" ] ||
           { echo "ulimit -v $limit, $name: status 4 with"; cat "$work/$name.err"; exit 1; } ;;
      *) echo "ulimit -v $limit, $name: exit status $status"; cat "$work/$name.err"; exit 1 ;;
    esac
  done
  # The short run failing: memory ran out before or in the run. Only the
  # --all run failing: for the text built after the run.
  [ "$tsv" = 4 ] && run_failed=$((run_failed + 1))
  [ "$tsv" = 0 ] && [ "$all" = 4 ] && output_failed=$((output_failed + 1))
  [ "$all" = 0 ] && break
  limit=$((limit + 256))
  [ "$limit" -lt 400000 ] || { echo "no run fits in 400 MB"; exit 1; }
done
# The plan check on seven threads where one thread fits: where memory runs
# out for the threads' work side by side it checks again on one thread, with
# the same figures. Above the least limit of one thread by the 8 MB stack
# that a thread of the run leaves reserved (the C library keeps the stacks
# of threads that have ended) and 1 MB more, every limit fits.
# Threads take stacks of the size ulimit -s gives.
ulimit -s 8192
"$cli" --threads 1 --check 1 "$work/eight.bxr" > "$work/check.expected" 2>/dev/null
check_limit=$limit0
while [ "$(run "$check_limit" check1 --threads 1 --check 1 "$work/eight.bxr")" != 0 ]; do
  check_limit=$((check_limit + 1024))
  [ "$check_limit" -lt 400000 ] || { echo "no check fits in 400 MB"; exit 1; }
done
for extra in 9216 13312 25600 41984; do
  l=$((check_limit + extra))
  status=$(run "$l" check7 --threads 7 --check 1 "$work/eight.bxr")
  [ "$status" = 0 ] && cmp -s "$work/check.expected" "$work/check7.out" ||
    { echo "ulimit -v $l, --check on seven threads: status $status"; cat "$work/check7.err"; exit 1; }
done

[ "$run_failed" -gt 0 ] && [ "$output_failed" -gt 0 ] ||
  { echo "limits that fail the run: $run_failed, the --all text: $output_failed"; exit 1; }
echo "memory_limits: passed ($run_failed limits short for the run, $output_failed for the --all text, all fit in $limit KB)"
