#!/bin/sh
# Installs every Debian package that building, running and testing Squarewise
# need. Safe to run again: apt-get skips what is already there.
set -eu

packages="
  build-essential cmake pkg-config zlib1g-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-tools-dev qt6-l10n-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  libzxing-dev zxing-cpp-tools libzbar-dev zbar-tools librsvg2-bin
  libqrencode-dev qrencode libqrcodegencpp-dev
  fonts-ipafont-gothic fonts-dejavu-core
  xvfb xauth xdotool poppler-utils qpdf ghostscript libxcb1-dev
  clang libclang-rt-14-dev valgrind time
  mingw-w64 libz-mingw-w64-dev googletest wine wine64
  dpkg-dev file appstream desktop-file-utils man-db groff-base lintian
"

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $packages
