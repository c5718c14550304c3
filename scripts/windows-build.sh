#!/usr/bin/env bash
# The Windows build of the encoder, the render core and squarewise-cli
# (MinGW-w64, no Qt), and its tests under Wine:
#   scripts/windows-build.sh [BUILD_DIR [LINUX_CLI]]
# With LINUX_CLI (a Linux build's squarewise-cli), CTest also compares the
# two builds' files and reads them with zbarimg (scripts/compare-windows.sh).
# Wine runs headless in a private prefix made for this run and removed after.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-mingw}
linux_cli=${2:-}
if [ -n "$linux_cli" ]; then
  if [ ! -x "$linux_cli" ]; then
    echo "no Linux squarewise-cli at '$linux_cli': build it first, or leave the argument out" >&2
    exit 64
  fi
  linux_cli=$(realpath "$linux_cli")
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.toolchain.cmake \
  -DSQUAREWISE_BUILD_APP=OFF -DCMAKE_BUILD_TYPE=Release -DSQUAREWISE_LINUX_CLI="$linux_cli"
cmake --build "$build" -j2

prefix=$(mktemp -d "${TMPDIR:-/tmp}/squarewise-wine.XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all
home=$(mktemp -d "${TMPDIR:-/tmp}/squarewise-home.XXXXXX")
cleanup() {
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix" "$home"
}
trap cleanup EXIT
started=$SECONDS
if ! timeout 300 wineboot -i >/dev/null 2>&1; then
  echo "wineboot -i did not finish within 300 s" >&2
  exit 1
fi
echo "Wine prefix made in $((SECONDS - started)) s"
HOME=$home XDG_DOCUMENTS_DIR=$home ctest --test-dir "$build" --output-on-failure -j2
