#!/usr/bin/env bash
# Drives the real quiltera.exe under Wine in a virtual X display as a user would: the stored
# workspace (main map directory and two source maps, one named Côte) is in the registry, the
# keyboard presses Join and answers the prompt, and the maps must then equal a copy joined by
# quiltera-cli.exe. Then a new main map directory is typed and the program closed as Windows
# closes it (WM_CLOSE): the registry must hold it. Screenshots of the main window and the layer window
# (as Windows draws them, with their title bars when a window manager is installed) land in
# WORKDIR.
# Usage: window_under_wine.sh QUILTERA_EXE QUILTERA_CLI_EXE WINE WORKDIR  (WINEPREFIX from the
# caller, with no Wine session running in it)
set -euo pipefail
exe=$1 cli=$2 wine=$3 work=$4
: "${WINEPREFIX:?must name the Wine prefix of the test run}"
key='HKCU\pnQuiltera\join'

source "$(dirname "$0")/../x_session.sh"

rm -rf "$work"
mkdir -p "$work"
lay() {
  local lo hi
  lo=$(printf '%03o' $(($2 % 256))) hi=$(printf '%03o' $(($2 / 256)))
  printf "LAYHEAD\\377\\$lo\\$hi\\000\\001tail" >"$1"
}
make_maps() {
  local d=$1
  mkdir -p "$d/Main" "$d/Coast" "$d/Côte"
  printf '[VERSION]\r\nVER=3\r\n' >"$d/Main/map.ini"
  printf '[LAYERS]\r\nNUMBER=0\r\n' >"$d/Main/export.cfg"
  for m in Coast Côte; do printf '[MAP]\r\nNAME=%s\r\n' "$m" >"$d/$m/map.ini"; done
  printf '[LAYERS]\r\nNUMBER=2\r\n0=1 Roads 0 17 0 17 0 17 1 2\r\n1=1 Water 2 12 2 12 2 12 4 1\r\n[GROUPS]\r\nNUMBER=1\r\n%b' \
    '0=Base\r\n[POI]\r\nTITLE=x\r\nICONS=y\r\nCAT_NUMBER=1\r\n0=Cities ,5\r\n' >"$d/Coast/export.cfg"
  printf '[LAYERS]\nNUMBER=1\n0=1 For\352t 0 17 0 17 0 17 3 1\n[GROUPS]\nNUMBER=1\n0=Base\n[POI]\nA\nB\n%b' \
    'CAT_NUMBER=1\n0=Cities ,9\n' >"$d/Côte/export.cfg"
  lay "$d/Coast/roads.lay" 7
  # Consecutive, so that the join's result is sound and no box of findings follows it.
  lay "$d/Coast/water.lay" 8
  lay "$d/Côte/foret.lay" 1000
}
make_maps "$work/window"
make_maps "$work/cli"
winpath() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# A display of our own, before the first Wine program: a Wine session keeps the display it
# started with.
program= wm= xvfb=
trap 'kill $program $wm $xvfb 2>/dev/null || true' EXIT
start_display

# The stored workspace, as the window keeps it.
"$wine" reg delete "$key" /f >/dev/null 2>&1 || true
"$wine" reg add "$key" /v NumMaps /t REG_DWORD /d 2 /f >/dev/null
"$wine" reg add "$key" /v MMOMapDir /d "$(winpath "$work/window/Main")" /f >/dev/null
"$wine" reg add "$key" /v Map1Dir /d "$(winpath "$work/window/Coast")" /f >/dev/null
"$wine" reg add "$key" /v Map2Dir /d "$(winpath "$work/window/Côte")" /f >/dev/null

# The program on it.
"$wine" "$exe" </dev/null >"$work/quiltera.log" 2>&1 &
program=$!

main=$(window "Quiltera utilities V3r0")
sleep 1

# Join: focus starts on the page tabs; the next control is the Join button. The prompt to
# close MMO first is answered Yes (its default button).
keys "$main" Tab space
prompt=$(window Confirm)
keys "$prompt" Return
until_ok 60 grep -q ADD_MAPS_REF "$work/window/Main/map.ini" || fail "the window didn't join"
sleep 2  # the join's last writes and the window's redraw
import -window root "$work/main-window.png"

"$wine" "$cli" join "$(winpath "$work/cli/Main")" "$(winpath "$work/cli/Coast")" \
  "$(winpath "$work/cli/Côte")" </dev/null >"$work/cli.log" 2>&1 || fail "quiltera-cli join failed"
diff -r "$work/cli" "$work/window" || fail "the window's join differs from quiltera-cli's"

# Change the stored workspace: from the Join button Tab twice reaches the path field and
# selects its text, which a new main map directory replaces.
keys "$main" Tab Tab
xdotool type --delay 20 'D:\MMO\Coast 2'
keys "$main" shift+Tab shift+Tab

# The layer window: the "Display Properties" page, its one button, and in the directory
# dialog the path of Coast typed.
keys "$main" ctrl+Tab space
chooser=$(window "Select Directory")
xdotool windowfocus --sync "$chooser"
xdotool type --delay 20 "$(winpath "$work/window/Coast")"
keys "$chooser" Return
# The caption names the map after the window's own name.
layers=$(window "disprop - .*Coast")
sleep 1
import -window root "$work/layer-window.png"
# Closing it asks whether to save; Escape answers Cancel, back to the window, and closed again
# No leaves the file as it was.
keys "$layers" alt+F4
save=$(window Confirm)
keys "$save" Escape
layers=$(window "disprop - .*Coast")
keys "$layers" alt+F4
save=$(window Confirm)
keys "$save" alt+n
sleep 1
diff -r "$work/cli" "$work/window" || fail "the layer window changed a file after No"
xdotool search --onlyvisible --name '^disprop' >/dev/null 2>&1 &&
  fail "the layer window stayed open after No"

# Closed as Windows closes a program's windows (WM_CLOSE): the registry must hold the change.
"$wine" taskkill /IM quiltera.exe >/dev/null 2>&1 </dev/null || true
until_ok 60 sh -c "! kill -0 $program" || fail "the window didn't close"
program=
# reg writes in the OEM code page (437 here).
"$wine" reg query "$key" | tr -d '\r' | iconv -f CP437 -t UTF-8 | tee "$work/registry.txt"
grep -Eq 'NumMaps +REG_DWORD +0x2$' "$work/registry.txt" || fail "NumMaps isn't 2"
grep -Fxq "    Map2Dir    REG_SZ    $(winpath "$work/window/Côte")" "$work/registry.txt" \
  || fail "Map2Dir isn't Côte"
grep -Fxq '    MMOMapDir    REG_SZ    D:\MMO\Coast 2' "$work/registry.txt" \
  || fail "MMOMapDir isn't the typed text"
echo "the window under Wine joined as quiltera-cli does and kept its workspace in $key"
