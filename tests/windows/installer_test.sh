#!/usr/bin/env bash
# Checks what cpack made in BUILD. The zip holds both programs and the documents as CRLF .txt
# files; both programs carry the icon and the version block. The installer, run silently into
# the Wine prefix twice (desktop shortcut and PATH entry on, then both off), installs what it
# should: quiltera-cli.exe runs and answers /? as --help, the Start-menu entry, the uninstall
# entry with its size and numeric flags, a PATH longer than 1,024 characters kept whole. Its
# uninstaller, run without and then with /REMOVEDATA=1 (the checkbox), removes the programs,
# the shortcuts and the PATH entry, and the user's settings and backups only when asked to.
# Usage: installer_test.sh BUILD WINE   (WINEPREFIX from the caller)
set -euo pipefail
build=$1 wine=$2
: "${WINEPREFIX:?must name the Wine prefix of the test run}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$build/quiltera-$version-win64.zip
setup=$build/quiltera-$version-win64-setup.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../x_display.sh"  # fail, until_ok
# reg_value KEY NAME: "TYPE VALUE" of a registry value, nothing when it is missing.
reg_value() {
  "$wine" reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' |
    sed -n "s/^ *$2 \{4\}\(REG_[A-Z_]*\) \{4\}/\1 /p"
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiltera'
settings_key='HKCU\pnQuiltera\join'

echo "-- the zip and the programs' resources"
[ -f "$zip" ] || fail "no $zip"
[ -f "$setup" ] || fail "no $setup"
(cd "$work" && cmake -E tar xf "$zip")
unpacked=$work/quiltera-$version-win64
for file in bin/quiltera.exe bin/quiltera-cli.exe README.txt LICENSE.txt THIRD-PARTY.txt; do
  [ -f "$unpacked/$file" ] || fail "the zip lacks $file"
done
for doc in README LICENSE THIRD-PARTY; do
  lines=$(wc -l <"$unpacked/$doc.txt")
  [ "$lines" -gt 1 ] && [ "$(grep -c $'\r$' "$unpacked/$doc.txt")" = "$lines" ] ||
    fail "$doc.txt doesn't end every line in CR LF"
done
for program in quiltera quiltera-cli; do
  resources=$(wrestool -l "$unpacked/bin/$program.exe")
  grep -q -- '--type=14 ' <<<"$resources" || fail "$program.exe has no icon: $resources"
  wrestool -x --raw --type=16 "$unpacked/bin/$program.exe" | tr -d '\0' |
    grep -qF "OriginalFilename$program.exe" || fail "$program.exe's version block doesn't name it"
done

# The user's own things, which only the uninstall with /REMOVEDATA=1 removes, and a PATH of
# the user's, far longer than NSIS' strings, with a variable that must stay unexpanded.
drive=$WINEPREFIX/drive_c
local_app_data=$("$wine" cmd /c echo %LOCALAPPDATA% 2>/dev/null </dev/null | tr -d '\r')
data=$("$wine" winepath -u "$local_app_data\\Quiltera" 2>/dev/null)
keep_user_things() {
  "$wine" reg add "$settings_key" /v MMOMapDir /d 'D:\MMO' /f >/dev/null 2>&1
  mkdir -p "$data/backups/set-1" "$data/other"
  echo kept >"$data/backups/set-1/manifest"
}
keep_user_things
user_path='%USERPROFILE%\bin'
for n in $(seq 1 60); do user_path+=";C:\\Tools\\a folder of tools number $n"; done
[ ${#user_path} -gt 1500 ] || fail "the test's PATH is too short"
"$wine" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f >/dev/null 2>&1
path_before=$(reg_value 'HKCU\Environment' Path)
[ "$path_before" = "REG_EXPAND_SZ $user_path" ] || fail "the test's PATH reads back as $path_before"

installed=$drive/Program\ Files/Quiltera
installed_win='C:\Program Files\Quiltera'
start_menu=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Quiltera/Quiltera.lnk
desktop=$drive/users/Public/Desktop/Quiltera.lnk
# run_setup OPTIONS...: the silent install with OPTIONS; checks what every install makes.
run_setup() {
  "$wine" "$setup" /S "$@" </dev/null >/dev/null 2>&1 || fail "the silent install $* failed"
  for file in bin/quiltera.exe bin/quiltera-cli.exe LICENSE.txt THIRD-PARTY.txt README.txt; do
    [ -f "$installed/$file" ] || fail "$file wasn't installed into $installed"
  done
  local cli=$installed/bin/quiltera-cli.exe shown help
  shown=$("$wine" "$cli" --version </dev/null 2>&1 | tr -d '\r')
  [ "$shown" = "quiltera-cli $version" ] || fail "the installed quiltera-cli.exe --version said: $shown"
  help=$("$wine" "$cli" --help </dev/null 2>&1)
  [ "$("$wine" "$cli" '/?' </dev/null 2>&1)" = "$help" ] || fail "quiltera-cli.exe /? isn't --help"
  [ -f "$start_menu" ] || fail "no Start-menu entry Quiltera"
}
# entry NAME EXPECTED: the uninstall entry's value NAME is "TYPE VALUE" EXPECTED.
entry() {
  local got
  got=$(reg_value "$uninstall_key" "$1")
  [ "$got" = "$2" ] || fail "the uninstall entry's $1 is '$got', not '$2'"
}
# run_uninstaller OPTIONS...: the silent uninstall; it copies itself away and runs from there, and
# removes the uninstall entry last: done when the entry is gone.
run_uninstaller() {
  "$wine" "$installed/Uninstall.exe" /S "$@" </dev/null >/dev/null 2>&1 ||
    fail "the silent uninstall $* failed"
  until_ok 120 sh -c '! "$1" reg query "$2" >/dev/null 2>&1' sh "$wine" "$uninstall_key" ||
    fail "the uninstall left its entry"
  [ ! -e "$installed" ] || fail "the uninstall left $installed: $(find "$installed")"
  [ ! -e "$start_menu" ] || fail "the uninstall left the Start-menu entry"
  [ ! -e "$desktop" ] || fail "the uninstall left the desktop shortcut"
  [ "$(reg_value 'HKCU\Environment' Path)" = "$path_before" ] ||
    fail "the uninstall changed the PATH: $(reg_value 'HKCU\Environment' Path)"
}

echo "-- installing with the desktop shortcut (the default) and the PATH entry"
run_setup /PATH=1
[ -f "$desktop" ] || fail "no desktop shortcut"
[ "$(reg_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $user_path;$installed_win\\bin" ] ||
  fail "the install's PATH: $(reg_value 'HKCU\Environment' Path)"
entry DisplayName "REG_SZ Quiltera $version"
entry DisplayVersion "REG_SZ $version"
entry Publisher "REG_SZ Quiltera"
entry InstallLocation "REG_SZ $installed_win"
entry UninstallString "REG_SZ \"$installed_win\\Uninstall.exe\""
entry DisplayIcon "REG_SZ $installed_win\\bin\\quiltera.exe"
for flag in NoModify NoRepair; do entry $flag "REG_DWORD 0x1"; done
size=$(reg_value "$uninstall_key" EstimatedSize)
kib=$(du -sk "$installed" | cut -f1)
[[ $size == "REG_DWORD 0x"* ]] && [ $((${size#REG_DWORD })) -gt $((kib * 9 / 10)) ] &&
  [ $((${size#REG_DWORD })) -le $((kib * 11 / 10)) ] ||
  fail "the uninstall entry's EstimatedSize is '$size', the folder $kib KiB"

echo "-- uninstalling, keeping the settings and backups"
run_uninstaller
[ "$(reg_value "$settings_key" MMOMapDir)" = 'REG_SZ D:\MMO' ] || fail "the uninstall removed the settings"
[ "$(cat "$data/backups/set-1/manifest")" = kept ] || fail "the uninstall removed the backups"

echo "-- installing without the desktop shortcut and the PATH entry (the default)"
run_setup /DESKTOP=0
[ ! -e "$desktop" ] || fail "a desktop shortcut though /DESKTOP=0"
[ "$(reg_value 'HKCU\Environment' Path)" = "$path_before" ] ||
  fail "the install changed the PATH unasked: $(reg_value 'HKCU\Environment' Path)"

echo "-- uninstalling, removing the settings and backups"
run_uninstaller /REMOVEDATA=1
"$wine" reg query 'HKCU\pnQuiltera' >/dev/null 2>&1 && fail "the uninstall left HKCU\\pnQuiltera"
[ ! -e "$data/backups" ] || fail "the uninstall left the backups"
[ -d "$data/other" ] || fail "the uninstall removed more than the backups folder"
rm -rf "$data/other"
"$wine" reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1
echo "the zip and the installer hold, install and uninstall as they should"
