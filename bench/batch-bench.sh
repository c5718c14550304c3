#!/usr/bin/env bash
# Symbols a second written as PNG files by one squarewise-cli --batch process,
# against one squarewise-cli process per symbol and one qrencode process per
# symbol, both from a shell loop. Each way writes the same N texts (short
# URLs, level M, 4 pixels a module) into a folder of its own; the median of
# RUNS runs is printed.
#   bench/batch-bench.sh [CLI] [N] [RUNS]
set -euo pipefail
cli=${1:-build/cli/squarewise-cli}
count=${2:-1000}
runs=${3:-5}
command -v qrencode >/dev/null || { echo "qrencode is not installed (Debian package qrencode)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 1; i <= count; i++)); do printf 'https://example.com/item/%06d\n' "$i"; done >"$work/list.txt"

batch() { "$cli" --codepage 1252 --batch "$work/list.txt" -o "$work/out/%n.png"; }
cli_loop() {
  local n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    "$cli" --codepage 1252 -o "$work/out/$n.png" "$line"
  done <"$work/list.txt"
}
qrencode_loop() {
  local n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    qrencode -l M -s 4 -m 4 -o "$work/out/$n.png" "$line"
  done <"$work/list.txt"
}

# Seconds of the median run of the function named $1.
median_seconds() {
  local times=() start end
  for ((r = 0; r < runs; r++)); do
    rm -rf "$work/out" && mkdir "$work/out"
    start=$(date +%s%N)
    "$1"
    end=$(date +%s%N)
    [ "$(ls "$work/out" | wc -l)" -eq "$count" ] || { echo "$1 wrote too few files" >&2; exit 1; }
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

printf '%-40s %10s %14s\n' "way ($count symbols, median of $runs)" "seconds" "symbols/s"
declare -A rate
for way in batch cli_loop qrencode_loop; do
  ns=$(median_seconds "$way")
  rate[$way]=$(awk -v n="$count" -v ns="$ns" 'BEGIN { printf "%.0f", n / (ns / 1e9) }')
  awk -v w="$way" -v ns="$ns" -v r="${rate[$way]}" 'BEGIN { printf "%-40s %10.3f %14s\n", w, ns / 1e9, r }'
done
awk -v b="${rate[batch]}" -v c="${rate[cli_loop]}" -v q="${rate[qrencode_loop]}" \
  'BEGIN { printf "batch / squarewise-cli loop: %.1fx; batch / qrencode loop: %.1fx\n", b / c, b / q }'
