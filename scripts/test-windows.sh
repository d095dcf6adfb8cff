#!/usr/bin/env bash
# Cross-builds everything for 64-bit Windows (core, quiltera-cli, quiltera.exe on a static Qt
# from scripts/qt-windows.sh, all the test suites) in one Release build and runs the tests
# under Wine, in a Wine prefix of the build folder's own; the window tests on Qt's offscreen
# platform. Then: the native and the Windows quiltera-cli on the same map fixtures must give
# byte-identical results; the real window, driven in a virtual display, must join as the
# command line does and keep its workspace in the registry; cpack makes the zip and the NSIS
# installer, which must install, run and uninstall silently with its options on and off, and
# every page of the installer and the uninstaller is clicked through and kept as a screenshot
# (build/windows/installer-pages/). Any failure fails the run. Called by scripts/test.sh after
# the native run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)
build=$root/build/windows

bash scripts/deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest qt6-base-dev-tools \
  librsvg2-bin icoutils nsis xvfb xauth xdotool imagemagick fonts-dejavu-core openbox x11-utils
# The static Qt: from the archive in QUILTERA_QT_WINDOWS_ARCHIVE, else built from source once.
qt=$(bash scripts/qt-windows.sh | tail -n 1)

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
  # Wine now and then leaves a prefix it can't start ("could not load kernel32.dll"): a second
  # try on a fresh folder makes it.
  for try in 1 2; do
    if "$wine" wineboot -i >/dev/null 2>&1; then break; fi
    [ "$try" = 1 ] || { echo "wineboot failed twice" >&2; exit 1; }
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  done
  "$wineserver" -w  # the registry files are written when the server stops
  echo "-- Wine prefix ready in $((SECONDS - start)) s"
fi
# Qt's offscreen platform on Windows reads its fonts from QT_QPA_FONTDIR, the Linux runs' DejaVu.
# Wine passes no QT_ variable from Linux: it goes into the prefix's own environment.
fontdir='Z:\usr\share\fonts\truetype\dejavu'
if ! "$wine" reg query 'HKCU\Environment' /v QT_QPA_FONTDIR 2>/dev/null | grep -qF "$fontdir"; then
  "$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "$fontdir" /f >/dev/null 2>&1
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
# Release: the same build is tested and packed.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILTERA_GUI=ON -DCMAKE_PREFIX_PATH="$qt" \
  -DQUILTERA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
cmake --build "$build" -j"$jobs"
# Wine now and then fails to start a test program at all (it exits at once, printing nothing):
# each test gets a second start, and one that fails twice fails.
CTEST_OUTPUT_ON_FAILURE=1 ctest --test-dir "$build" -j"$jobs" --timeout 300 --repeat until-pass:2

echo "-- native and Windows quiltera-cli on the same fixtures"
native=$root/build/native
# Already built by scripts/test.sh; built here when this script runs on its own.
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$native" -j"$jobs" --target quiltera-cli
bash tests/windows/compare_cli.sh "$native/cli/quiltera-cli" "$build/cli/quiltera-cli.exe" \
  "$wine" "$build/compare"

echo "-- the window under Wine in a virtual display"
# The headless session ends first: the window's session must start on the virtual display.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
bash tests/windows/window_under_wine.sh "$build/gui/program/quiltera.exe" "$build/cli/quiltera-cli.exe" \
  "$wine" "$build/window"
cp "$build/window/main-window.png" "$build/window/layer-window.png" "$build/"
# The offscreen screenshots the window tests made under Wine: About box, progress dialog, the
# preview in a dark palette.
cp "$build/tests/gui/main_window/about-box.png" "$build/tests/gui/main_window/progress-dialog.png" \
  "$build/tests/gui/main_window_safety/preview_dialog_dark.png" "$build/"

echo "-- the zip and the installer"
(cd "$build" && cpack -C Release >/dev/null)
bash tests/windows/installer_test.sh "$build" "$wine"

echo "-- the installer's pages in a virtual display"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
bash tests/windows/installer_pages.sh "$build/quiltera-$version-win64-setup.exe" "$wine" \
  "$build/installer-pages"
echo "Windows tests passed"
