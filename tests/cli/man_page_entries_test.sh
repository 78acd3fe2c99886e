#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: man_page_entries_test.sh PROGRAM PAGE
# The runner's reference is its manual page PAGE (roff source): every long
# option that PROGRAM --help lists has an entry of its own in the page's
# OPTIONS section (it is named in the tag of an entry, not only mentioned
# in another's text), and the EXIT STATUS section holds exactly the
# statuses of --help, each with a text.
set -eu
program=$1
page=$2
help=$("$program" --help)
options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page")
[ -n "$options" ] || { echo "$page has no OPTIONS section" >&2; exit 1; }
# The tags: the line after each .TP of the OPTIONS section.
tags=$(printf '%s\n' "$options" | sed -n '/^\.TP/{n;p;}' | sed 's/\\-/-/g' |
       grep -oE -- '(^|[ "])--[a-z][a-z-]*' | tr -d ' "' | sort -u)
missing=""
for option in $(printf '%s\n' "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  printf '%s\n' "$tags" | grep -qx -- "$option" || missing="$missing option $option;"
done
statuses=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page")
help_statuses=$(printf '%s\n' "$help" | sed -n '/^Exit status:/,$p' | sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p' | sort -n)
page_statuses=$(printf '%s\n' "$statuses" | sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' | sort -n)
[ "$help_statuses" = "$page_statuses" ] ||
  missing="$missing exit statuses $(echo $page_statuses) where --help has $(echo $help_statuses);"
# Each status's tag is followed by a line of text, not by the next tag.
for status in $page_statuses; do
  text=$(printf '%s\n' "$statuses" | sed -n "/^\.B $status\$/{n;p;}")
  case "$text" in
    ""|.TP*|.SH*) missing="$missing a text for exit status $status;" ;;
  esac
done
if [ -n "$missing" ]; then
  echo "$page, the runner's reference:$missing" >&2
  exit 1
fi
echo "$page has an entry for every option and exit status of $program --help"
