#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: man_page_test.sh PROGRAM PAGE
# Every long option and every exit status that PROGRAM --help names is
# described in its manual page PAGE (roff source), so that the two cannot
# drift apart.
set -eu
program=$1
page=$2
help=$("$program" --help)
missing=""
for option in $(printf '%s\n' "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  roff=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
  grep -q -- "$roff" "$page" || missing="$missing option $option;"
done
# The exit statuses: the lines "  N  text" after the line "Exit status:".
for status in $(printf '%s\n' "$help" | sed -n '/^Exit status:/,$p' | sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p'); do
  sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" | grep -qx "\.B $status" ||
    missing="$missing exit status $status;"
done
if [ -n "$missing" ]; then
  echo "$page does not describe:$missing" >&2
  exit 1
fi
echo "$page describes every option and exit status of $program --help"
