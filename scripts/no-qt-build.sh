#!/usr/bin/env bash
# Builds without the desktop program and as if no Qt were installed
# (CMAKE_DISABLE_FIND_PACKAGE_Qt6), in a fresh build folder: the encoder,
# the render core, squarewise-cli and the tests that need no Qt must build
# and pass, and squarewise-cli must load no Qt library.
# Usage: scripts/no-qt-build.sh [BUILD-FOLDER]   (default: build-noqt)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-noqt}

rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DSQUAREWISE_BUILD_APP=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
if grep -q '^Qt6_DIR:PATH=/' "$build/CMakeCache.txt"; then
  echo "no-qt-build: FAIL: the configuration found Qt 6 all the same" >&2
  exit 1
fi
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2
if ldd "$build/cli/squarewise-cli" | grep -i qt; then
  echo "no-qt-build: FAIL: squarewise-cli loads the Qt libraries above" >&2
  exit 1
fi
text="built without Qt"
"$build/cli/squarewise-cli" -o "$build/symbol.png" "$text"
decoded=$(timeout 20 zbarimg --quiet --raw "$build/symbol.png")
if [ "$decoded" != "$text" ]; then
  echo "no-qt-build: FAIL: zbarimg read '$decoded', not '$text'" >&2
  exit 1
fi
echo "no-qt-build: squarewise-cli built without Qt, loads none, and its PNG reads back"
