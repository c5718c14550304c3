#!/usr/bin/env bash
# Builds the benchmarks and prints the median time per symbol of Squarewise
# and the peer encoders, interleaved at random, 10 repetitions.
#   bench/run-bench.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSQUAREWISE_BUILD_BENCH=ON \
  -DSQUAREWISE_BUILD_TESTS=OFF -DSQUAREWISE_BUILD_APP=OFF >/dev/null
cmake --build "$build" -j2 --target squarewise_bench >/dev/null
json=$(mktemp)
"$build/bench/squarewise_bench" --benchmark_enable_random_interleaving=true \
  --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 --benchmark_out="$json" --benchmark_out_format=json >/dev/null
python3 "$top/bench/compare.py" "$json"
rm -f "$json"
