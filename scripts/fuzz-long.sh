#!/usr/bin/env bash
# Long fuzzing runs: builds the fuzzers as scripts/fuzz-smoke.sh does and
# runs each for SECONDS seconds (default 600), one after the other. The
# growing corpus stays in BUILD_DIR/fuzz-corpus/<name> between runs (seeded
# from tests/fuzz/corpus); a finding is saved in BUILD_DIR/fuzz-findings/.
# Prints the executions of each fuzzer at the end.
#
# usage: scripts/fuzz-long.sh [SECONDS] [BUILD_DIR] [FUZZER...]
#   FUZZER: encoder, settings, cli_input (default all three)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${2:-build-fuzz}
shift $(($# > 2 ? 2 : $#))
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(encoder settings cli_input)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSQUAREWISE_FUZZ=ON -DSQUAREWISE_SANITIZE=ON -DSQUAREWISE_BUILD_APP=OFF \
  -DSQUAREWISE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "${fuzzers[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
findings="$build/fuzz-findings"
mkdir -p "$findings"
status=0
summary=""
for name in "${fuzzers[@]}"; do
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  max_len=4096
  [ "$name" = encoder ] && max_len=8192
  log="$build/fuzz-$name.log"
  echo "+ fuzz_$name for ${seconds}s"
  if "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$corpus" "tests/fuzz/corpus/$name" 2>"$log"; then
    result="no finding"
  else
    result="FINDING (see $log and $findings)"
    status=1
  fi
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  summary+="fuzz_$name: $runs executions in ${seconds}s, $result"$'\n'
done
printf '%s' "$summary"
exit $status
