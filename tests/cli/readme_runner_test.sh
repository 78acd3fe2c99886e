#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: readme_runner_test.sh PROGRAM README
# The README's section on the headless runner names every long option that
# PROGRAM --help lists, and its table of exit statuses holds exactly the
# statuses of --help.
set -eu
program=$1
readme=$2
help=$("$program" --help)
section=$(sed -n '/^## The headless runner/,/^## /p' "$readme")
[ -n "$section" ] || { echo "$readme has no section on the headless runner" >&2; exit 1; }
missing=""
for option in $(printf '%s\n' "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  printf '%s\n' "$section" | grep -qE -- "\`[^\`]*$option([^a-z-]|\$)" || missing="$missing option $option;"
done
help_statuses=$(printf '%s\n' "$help" | sed -n '/^Exit status:/,$p' | sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p' | sort -n)
readme_statuses=$(printf '%s\n' "$section" | sed -n 's/^| \([0-9][0-9]*\) |.*/\1/p' | sort -n)
[ "$help_statuses" = "$readme_statuses" ] ||
  missing="$missing exit statuses $(echo $readme_statuses) where --help has $(echo $help_statuses);"
if [ -n "$missing" ]; then
  echo "$readme, the headless runner:$missing" >&2
  exit 1
fi
echo "$readme describes every option and exit status of $program --help"
