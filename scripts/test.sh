#!/usr/bin/env bash
# Builds and runs every test suite: the native build (core, command line, window under an
# offscreen platform), then the core again under AddressSanitizer + UndefinedBehaviorSanitizer,
# then the Debian package from the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/deps.sh $(grep -v '^#' scripts/packages.txt)

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== native build and tests"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug
cmake --build build/native -j"$jobs"
ctest --test-dir build/native -j"$jobs" --timeout 300

echo "== core tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILTERA_GUI=OFF -DQUILTERA_SANITIZE=ON
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize -j"$jobs" --timeout 300

echo "== Debian package"
bash scripts/test-package.sh

if [ -f scripts/test-windows.sh ]; then
  echo "== Windows build under Wine"
  bash scripts/test-windows.sh
fi
echo "all test suites passed"
