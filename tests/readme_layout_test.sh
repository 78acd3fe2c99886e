#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: readme_layout_test.sh README SRC
# The README's layout table has one row for each folder of SRC, and each
# row's "may use" column names every folder that the folder's files include.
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
done
if [ -n "$faults" ]; then
  echo "$readme, layout:$faults" >&2
  exit 1
fi
echo "$readme lists every folder of $src once, with the folders it uses"
