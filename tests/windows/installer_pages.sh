#!/usr/bin/env bash
# Clicks through the installer and the uninstaller under Wine in a virtual display as a user
# does, with the keyboard, and keeps a screenshot of every page in WORKDIR (installer-N-*.png,
# uninstaller-N-*.png). The finish page's "Run Quiltera" must start the window. Fails when a
# page doesn't come or doesn't change on its key.
# Usage: installer_pages.sh SETUP_EXE WINE WORKDIR  (WINEPREFIX from the caller, with no Wine
# session running in it and Quiltera not installed)
set -euo pipefail
setup=$1 wine=$2 work=$3
: "${WINEPREFIX:?must name the Wine prefix of the test run}"
installed=$WINEPREFIX/drive_c/Program\ Files/Quiltera

source "$(dirname "$0")/../x_display.sh"

rm -rf "$work"
mkdir -p "$work"
xvfb=
trap 'kill $xvfb 2>/dev/null || true' EXIT
start_display "$work" 800x600x24

looks() { import -window "$page_window" rgb:- 2>/dev/null | md5sum; }
# page NAME: waits until the window shows a new page and holds still, then keeps it as
# NAME.png.
shown=
page() {
  local last='' now end=$((SECONDS + 60))
  while :; do
    now=$(looks)
    [ "$now" = "$shown" ] || [ "$now" != "$last" ] || break
    [ $SECONDS -lt $end ] || fail "the page $1 didn't come"
    last=$now
    sleep 0.3
  done
  shown=$now
  import -window "$page_window" "$work/$1.png"
}
press() {
  xdotool windowfocus --sync "$page_window"
  xdotool key --clearmodifiers "$1"
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiltera'
entry_made() { "$wine" reg query "$uninstall_key" /v EstimatedSize; }
entry_gone() { ! "$wine" reg query "$uninstall_key"; }

"$wine" "$setup" </dev/null >"$work/setup.log" 2>&1 &
page_window=$(window "Quiltera Setup")
page installer-1-welcome && press Return
page installer-2-licence && press Return
page installer-3-folder && press Return
page installer-4-options && press Return
# The uninstall entry's size is the install's last step.
until_ok 120 entry_made || fail "the installer didn't finish"
page installer-5-installed && press Return
page installer-6-finish && press Return
# "Run Quiltera" is ticked: the window comes up.
window "Quiltera utilities V3r0" >/dev/null
"$wine" taskkill /IM quiltera.exe >/dev/null 2>&1 </dev/null || true

"$wine" "$installed/Uninstall.exe" </dev/null >"$work/uninstall.log" 2>&1 &
page_window=$(window "Quiltera Uninstall ?")
shown=
page uninstaller-1-confirm && press Return
page uninstaller-2-settings && press Return
until_ok 120 entry_gone || fail "the uninstaller didn't finish"
page uninstaller-3-removed && press Return
echo "screenshots of the installer's and the uninstaller's pages in $work"
