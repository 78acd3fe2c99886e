#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# bexorel-cli at 24 threads under address-space limits that leave room for
# only some of its threads (each reserves its 8 MB stack; 28 of them do not
# fit in 200 MB): the run goes on with those that started, exits 0 and
# prints the table of the one-thread run, byte for byte.
# usage: thread_limits.sh BEXOREL_CLI
set -eu
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Eight events in Kelly mode: some 16,000 variants, most of them stored.
printf '0.95\r\n100\r\n1\r\n1000\r\n' > "$work/eight.bxr"
for i in 1 2 3 4 5 6 7 8; do printf '1.5 3\r\n' >> "$work/eight.bxr"; done

"$cli" --kelly --format tsv --threads 1 "$work/eight.bxr" > "$work/one.tsv"
[ "$(wc -l < "$work/one.tsv")" -gt 50 ] || { echo "the one-thread run printed too little"; exit 1; }
for limit in 200000 100000 60000 30000; do
  status=0
  (ulimit -s 8192 && ulimit -v "$limit" &&
     exec "$cli" --kelly --format tsv --threads 24 "$work/eight.bxr") > "$work/limited.tsv" 2> "$work/err" ||
    status=$?
  if [ "$status" -ne 0 ]; then
    echo "ulimit -v $limit: exit status $status"; cat "$work/err"; exit 1
  fi
  cmp "$work/one.tsv" "$work/limited.tsv" || { echo "ulimit -v $limit: another table"; exit 1; }
done
echo "thread_limits: passed"
