#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: man_page_test.sh PROGRAM PAGE
# The manual page PAGE (roff source) and PROGRAM --help describe the same
# options and exit statuses, so that the two cannot drift apart: every long
# option and every exit status that --help names is in the page, and every
# option and exit status that the page lists is in --help.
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
help_statuses=$(printf '%s\n' "$help" | sed -n '/^Exit status:/,$p' | sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p')
for status in $help_statuses; do
  sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" | grep -qx "\.B $status" ||
    missing="$missing exit status $status;"
done
if [ -n "$missing" ]; then
  echo "$page does not describe:$missing" >&2
  exit 1
fi

# The other way: the options are the tags of the OPTIONS section (the line
# after each .TP), the statuses those of EXIT STATUS.
unknown=""
for option in $(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed -n '/^\.TP/{n;p;}' |
                sed 's/\\-/-/g' | grep -oE -- '(^|[ "])--?[a-z][a-z-]*' | tr -d ' "' | sort -u); do
  printf '%s\n' "$help" | grep -qE -- "(^|[ ,])$option([ ,]|\$)" || unknown="$unknown option $option;"
done
for status in $(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" | sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p'); do
  printf '%s\n' "$help_statuses" | grep -qx "$status" || unknown="$unknown exit status $status;"
done
if [ -n "$unknown" ]; then
  echo "$program --help does not name what $page describes:$unknown" >&2
  exit 1
fi
echo "$page and $program --help describe the same options and exit statuses"
