#!/usr/bin/env bash
# Instructions for one complete symbol of each case, Squarewise against
# libqrencode, counted by valgrind's callgrind (repeatable where wall time
# is noisy).   bench/callgrind.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSQUAREWISE_BUILD_BENCH=ON \
  -DSQUAREWISE_BUILD_TESTS=OFF -DSQUAREWISE_BUILD_APP=OFF >/dev/null
cmake --build "$build" -j2 --target squarewise_encode_once >/dev/null
out=$(mktemp -d)
count() {
  valgrind --tool=callgrind --toggle-collect=MeasuredSymbol --callgrind-out-file="$out/cg" \
    "$build/bench/squarewise_encode_once" "$1" "$2" >/dev/null 2>&1
  callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
echo "| case | squarewise (instructions) | fresh object | qrencode (instructions) | ratio | fresh ratio |"
echo "|---|---|---|---|---|---|"
for c in a b c d e f; do
  s=$(count squarewise $c)
  f=$(count squarewise-fresh $c)
  q=$(count qrencode $c)
  printf '| %s | %s | %s | %s | %s | %s |\n' "$c" "$s" "$f" "$q" "$(python3 -c "print(f'{$s / $q:.3f}')")" \
    "$(python3 -c "print(f'{$f / $q:.3f}')")"
done
rm -rf "$out"
