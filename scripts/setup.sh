#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, with apt-get, every Debian package that the build and the tests
# need and that is missing. Run as root on Debian 12.
set -eu

packages="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
libboost-math-dev librandom123-dev libsqlite3-dev qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev fonts-liberation2 poppler-utils
clang libclang-rt-14-dev appstream desktop-file-utils dpkg-dev file locales
lintian libxml2-utils shared-mime-info man-db libglib2.0-bin python3"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages:$missing (run this script as root to install them)" >&2
    exit 1
  fi
  echo "setup: installing$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing
fi
