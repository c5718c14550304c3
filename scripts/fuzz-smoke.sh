#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs each for a short, fixed number of runs from its seed
# corpus in tests/fuzz/corpus. New inputs go to a scratch folder, never into
# the repository. Any finding fails the script.
#
# usage: scripts/fuzz-smoke.sh [BUILD_DIR]   (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSQUAREWISE_FUZZ=ON -DSQUAREWISE_SANITIZE=ON -DSQUAREWISE_BUILD_APP=OFF \
  -DSQUAREWISE_BUILD_TESTS=OFF
cmake --build "$build" -j2 --target fuzz_encoder fuzz_settings fuzz_cli_input fuzz_segments

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name, runs, longest input in bytes (a version 40 text needs about 7100)
for spec in "encoder 4000 8192" "settings 40000 4096" "cli_input 40000 4096" "segments 20000 4096"; do
  read -r name runs max_len <<<"$spec"
  mkdir -p "$scratch/$name"
  echo "+ fuzz_$name: $runs runs"
  "$build/tests/fuzz/fuzz_$name" -runs="$runs" -max_len="$max_len" -seed=1 \
    -artifact_prefix="$scratch/" -print_final_stats=1 \
    "$scratch/$name" "tests/fuzz/corpus/$name" 2>"$scratch/$name.log" || {
      tail -n 60 "$scratch/$name.log"
      echo "fuzz_$name found a fault; the input is above" >&2
      exit 1
    }
  grep -E 'stat::number_of_executed_units' "$scratch/$name.log"
done
