#!/usr/bin/env bash
# Cross-builds the core, quiltera-cli and the core tests for 64-bit Windows and runs the tests
# under Wine, in a Wine prefix of the build folder's own. Then runs the native and the Windows
# quiltera-cli on the same map fixtures and requires byte-identical results. Any failure fails
# the run. Called by scripts/test.sh after the native run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)
build=$root/build/windows

bash scripts/deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest

wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "no wine binary found" >&2; exit 1; }

# Wine stays headless and quiet, and never touches the user's own ~/.wine. LANG pins the
# ANSI code page to Windows-1252 whatever the caller's locale.
export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
mkdir -p "$build"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "-- creating the Wine prefix $WINEPREFIX"
  start=$SECONDS
  "$wine" wineboot -i >/dev/null 2>&1
  "$wineserver" -w  # the registry files are written when the server stops
  echo "-- Wine prefix ready in $((SECONDS - start)) s"
fi
# One server for every test process instead of one each (a server left running by an earlier
# run is used as it is); stopped however the script ends.
"$wineserver" -p 2>/dev/null || true
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# The first program of a session starts Wine's background services, which inherit its output
# handles; started here with none, they don't keep a test's output pipe open after it ends.
"$wine" cmd /c exit >/dev/null 2>&1 </dev/null

# CTest and the test discovery run every .exe through this, with the same Wine settings.
emulator="env;WINEPREFIX=$WINEPREFIX;WINEARCH=$WINEARCH;WINEDEBUG=$WINEDEBUG"
emulator+=";WINEDLLOVERRIDES=$WINEDLLOVERRIDES;$wine"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUILTERA_GUI=OFF -DQUILTERA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
cmake --build "$build" -j"$jobs"
CTEST_OUTPUT_ON_FAILURE=1 ctest --test-dir "$build" -j"$jobs" --timeout 300

echo "-- native and Windows quiltera-cli on the same fixtures"
native=$root/build/native
# Already built by scripts/test.sh; built here when this script runs on its own.
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$native" -j"$jobs" --target quiltera-cli
bash tests/windows/compare_cli.sh "$native/cli/quiltera-cli" "$build/cli/quiltera-cli.exe" \
  "$wine" "$build/compare"
echo "Windows tests passed"
