#!/usr/bin/env bash
# The full soak run: COUNT random symbols (default 100000) over all versions,
# levels and kinds of text, each decoded by zxing-cpp; reports the count and
# the peak memory (GNU time). Takes a few minutes in a release build.
#
# usage: scripts/soak.sh [COUNT [SEED [BUILD_DIR]]]   (BUILD_DIR default build-soak)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
seed=${2:-20240611}
build=${3:-build-soak}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSQUAREWISE_BUILD_APP=OFF >/dev/null
cmake --build "$build" -j2 --target squarewise_soak
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
LC_ALL=C.UTF-8 /usr/bin/time -v -o "$log" "$build/tests/soak/squarewise_soak" "$count" "$seed" || status=$?
grep -E 'Maximum resident set size|Elapsed \(wall clock\)' "$log"
exit $status
