#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon packaging/bexorel.svg to the PNGs that are
# installed beside it for desktops that show no SVG. Run after a change of the
# SVG and commit the result (needs rsvg-convert, Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")/.."
for size in 48 128; do
  rsvg-convert --width "$size" --height "$size" packaging/bexorel.svg \
    --output "packaging/icons/bexorel-$size.png"
done
