#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: readme_layout_test.sh README SRC
# The README's layout table has one row for each folder of SRC, each row's
# "may use" column names every folder that the folder's files include, and
# it names only folders of earlier rows (the layers have no cycle) and only
# folders that some file of the folder includes (no stale allowance).
set -eu
readme=$1
src=$2
faults=""
for dir in "$src"/*/; do
  name=$(basename "$dir")
  rows=$(grep -c "^| \`src/$name\` |" "$readme" || true)
  if [ "$rows" -ne 1 ]; then
    faults="$faults src/$name has $rows rows;"
    continue
  fi
  uses=$(grep "^| \`src/$name\` |" "$readme" | awk -F'|' '{print $5}')
  for used in $(grep -rhoE '#include "[a-z]+/' "$dir" | sed 's/#include "//; s/\///' | sort -u); do
    [ "$used" = "$name" ] && continue
    printf '%s\n' "$uses" | grep -qw "$used" || faults="$faults src/$name uses $used;"
  done
  includes=$(grep -rhoE '#include "[a-z]+/' "$dir" | sed 's/#include "//; s/\///' | sort -u)
  for used in $(printf '%s\n' "$uses" | tr ',' ' '); do
    [ -d "$src/$used" ] || continue
    printf '%s\n' "$includes" | grep -qx "$used" || faults="$faults src/$name may use $used but includes nothing of it;"
  done
  # Every folder named as used has its row above this one.
  above=$(sed -n "/^| \`src\/$name\` |/q; s/^| \`src\/\([a-z]*\)\` |.*/\1/p" "$readme")
  for used in $(printf '%s\n' "$uses" | tr ',' ' '); do
    [ -d "$src/$used" ] || continue
    printf '%s\n' "$above" | grep -qx "$used" || faults="$faults src/$name uses $used, listed after it;"
  done
done
if [ -n "$faults" ]; then
  echo "$readme, layout:$faults" >&2
  exit 1
fi
echo "$readme lists every folder of $src once, with the folders it uses"
