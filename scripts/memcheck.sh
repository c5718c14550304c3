#!/usr/bin/env bash
# Runs squarewise-cli under Valgrind memcheck for a version 1 and a version
# 40 symbol (PNG file and module matrix output). Any memory error or leak
# fails the script.
#
# usage: scripts/memcheck.sh [BUILD_DIR]   (default build-memcheck)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-memcheck}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQUAREWISE_BUILD_APP=OFF \
  -DSQUAREWISE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target squarewise-cli
cli="$build/cli/squarewise-cli"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# 7089 digits fill version 40 at level L.
digits=$(printf '%07089d' 0 | tr 0 7)
status=0
run() {
  local name=$1
  shift
  echo "+ valgrind squarewise-cli $name"
  if ! LC_ALL=C.UTF-8 valgrind -q --error-exitcode=1 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect,possible --show-leak-kinds=definite,indirect,possible \
      "$cli" "$@" >/dev/null; then
    echo "memcheck: errors in squarewise-cli $name" >&2
    status=1
  fi
}
run "version 1, PNG" --codepage 1252 -l M -v 1 -o "$out/v1.png" "Squarewise"
run "version 1, matrix" --codepage 1252 -l H -v 1 -t matrix "SQUAREWISE"
run "version 40, PNG" --codepage 1252 -l L -o "$out/v40.png" "$digits"
run "version 40, matrix from standard input" --codepage 932 -l H -v 40 -t matrix - <<<"日本語のテキスト"
[ $status -eq 0 ] && echo "memcheck: clean"
exit $status
