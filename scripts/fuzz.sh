#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer + UndefinedBehaviorSanitizer)
# in build/fuzz and runs each for SECONDS (default 20), two at a time (FUZZ_JOBS), starting from
# the seeds in fuzz/corpus/<target>/. Fails when any target crashes, leaks, hangs or fails a
# check; the input that did it is left in build/fuzz/artifacts/. Without clang it says so and
# runs nothing.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-20}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(sections_fuzzer cp1252_fuzzer layer_line_fuzzer
                                     config_merge_fuzzer join_fuzzer)
parallel=${FUZZ_JOBS:-2}
build=$root/build/fuzz

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed, no fuzz targets run"
  exit 0
fi
# -O1: fast to build and still fast to run, with readable stacks.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILTERA_FUZZ=ON -DQUILTERA_WERROR=ON >/dev/null
mkdir -p "$build/artifacts" "$build/logs"
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" \
  >"$build/logs/build.log" 2>&1 || { cat "$build/logs/build.log" >&2; exit 1; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {  # one target; its own corpus in build/fuzz grows from the seeds, which stay untouched
  local target=$1
  mkdir -p "$build/corpus/$target"
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -dict="$root/fuzz/quiltera.dict" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" \
    "$build/corpus/$target" "$root/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1
}

failed=()
pids=()
names=()
finish() {  # waits for the oldest running target
  local rc=0
  wait "${pids[0]}" || rc=$?
  local target=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$' || echo "?")
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: $target: $runs runs, no crash"
  else
    echo "fuzz: $target FAILED (exit $rc); its log, build/fuzz/logs/$target.log, ends:"
    tail -n 40 "$build/logs/$target.log"
    failed+=("$target")
  fi
}
for target in "${targets[@]}"; do
  [ ${#pids[@]} -lt "$parallel" ] || finish
  run "$target" &
  pids+=($!)
  names+=("$target")
done
while [ ${#pids[@]} -gt 0 ]; do finish; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds} s without a crash"
