#!/usr/bin/env bash
# Checks what cpack made in BUILD: the zip holds both programs, the README, the licence and the
# third-party notices; the installer installs silently into the Wine prefix, its
# quiltera-cli.exe --version runs, the Start-menu entry exists, and the silent uninstall
# removes the programs but leaves the user's settings and backups alone.
# Usage: installer_test.sh BUILD WINE   (WINEPREFIX from the caller)
set -euo pipefail
build=$1 wine=$2
: "${WINEPREFIX:?must name the Wine prefix of the test run}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$build/quiltera-$version-win64.zip
setup=$build/quiltera-$version-win64-setup.exe

fail() { echo "FAIL: $*" >&2; exit 1; }
# until_gone SECONDS PATH: waits until the path no longer exists.
until_gone() {
  local end=$((SECONDS + $1))
  while [ -e "$2" ]; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.5
  done
}

[ -f "$zip" ] || fail "no $zip"
[ -f "$setup" ] || fail "no $setup"
listing=$(cmake -E tar tf "$zip")
for file in bin/quiltera.exe bin/quiltera-cli.exe README.md LICENSE THIRD-PARTY.md; do
  grep -qx "quiltera-$version-win64/$file" <<<"$listing" || fail "the zip lacks $file"
done

# The user's own things, which the uninstall must leave alone.
drive=$WINEPREFIX/drive_c
"$wine" reg add 'HKCU\pnQuiltera\join' /v MMOMapDir /d 'D:\MMO' /f >/dev/null 2>&1
local_app_data=$("$wine" cmd /c echo %LOCALAPPDATA% 2>/dev/null </dev/null | tr -d '\r')
backups=$("$wine" winepath -u "$local_app_data\\Quiltera\\backups" 2>/dev/null)
mkdir -p "$backups/set-1"
echo kept >"$backups/set-1/manifest"

"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install failed"
installed=$drive/Program\ Files/Quiltera
[ -f "$installed/bin/quiltera.exe" ] || fail "quiltera.exe wasn't installed into $installed"
for file in LICENSE THIRD-PARTY.md README.md; do
  [ -f "$installed/$file" ] || fail "$file wasn't installed"
done
shown=$("$wine" "$installed/bin/quiltera-cli.exe" --version </dev/null 2>&1 | tr -d '\r')
[ "$shown" = "quiltera-cli $version" ] || fail "the installed quiltera-cli.exe --version said: $shown"
shortcut=$(find "$drive" -path '*Start Menu/Programs/Quiltera/Quiltera.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu entry Quiltera"

# The uninstaller copies itself away and runs from there: wait for it to finish.
"$wine" "$installed/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall failed"
until_gone 120 "$installed/bin" || fail "the uninstall left $installed/bin"
[ ! -e "$shortcut" ] || fail "the uninstall left the Start-menu entry"
"$wine" reg query 'HKCU\pnQuiltera\join' /v MMOMapDir 2>/dev/null | grep -qF 'D:\MMO' \
  || fail "the uninstall removed the settings"
[ "$(cat "$backups/set-1/manifest")" = kept ] || fail "the uninstall removed the backups"
rm -rf "$backups/set-1"
echo "the zip and the installer hold, install and uninstall as they should"
