#!/usr/bin/env bash
# Checks the formatting and that every include points down the layer table, then builds and
# runs every test suite: the native build (core, command line, window under an offscreen
# platform) and clang-tidy over the core, the command line and the windows, then the core again under AddressSanitizer +
# UndefinedBehaviorSanitizer, a short run of every fuzz target, the Debian package from the
# release build, and the Windows build under Wine. Compiler warnings are errors in every build
# here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/deps.sh $(grep -v '^#' scripts/packages.txt)

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== formatting"
bash scripts/check-format.sh

echo "== include directions"
bash scripts/check-includes.sh

echo "== native build and tests"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug -DQUILTERA_WERROR=ON
cmake --build build/native -j"$jobs"
ctest --test-dir build/native -j"$jobs" --timeout 300

echo "== clang-tidy over the core, the command line and the windows"
bash scripts/tidy.sh

echo "== core tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILTERA_GUI=OFF -DQUILTERA_SANITIZE=ON \
  -DQUILTERA_WERROR=ON
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize -j"$jobs" --timeout 300

echo "== fuzz targets, 20 s each"
bash scripts/fuzz.sh 20

echo "== Debian package"
bash scripts/test-package.sh

if [ -f scripts/test-windows.sh ]; then
  echo "== Windows build under Wine"
  bash scripts/test-windows.sh
fi
echo "all test suites passed"
