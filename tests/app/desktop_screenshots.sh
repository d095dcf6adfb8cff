#!/usr/bin/env bash
# The real window on an X display with a window manager, as a Linux desktop shows it: the main
# window, its About box (Help, "About Quiltera") and its close by Ctrl+Q, with screenshots of the
# first two that show their title bars and the program's icon. The settings and backups go into
# WORKDIR, never the user's.
# Usage: desktop_screenshots.sh QUILTERA WORKDIR
set -euo pipefail
exe=$1 work=$2
rm -rf "$work"
mkdir -p "$work/config"

fail() {
  echo "FAIL: $*" >&2
  [ -z "${DISPLAY:-}" ] || import -window root "$work/failure.png" 2>/dev/null || true
  exit 1
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
program= wm=
trap 'kill $program $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 60); do [ -s "$work/display" ] && break; sleep 0.5; done
[ -s "$work/display" ] || fail "Xvfb didn't start"
export DISPLAY=:$(cat "$work/display")
openbox >"$work/openbox.log" 2>&1 &
wm=$!
# A window mapped before the manager has taken the display would get no frame.
for _ in $(seq 60); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.25; done

XDG_CONFIG_HOME=$work/config QUILTERA_BACKUP_DIR=$work/backups QT_QPA_PLATFORM=xcb \
  "$exe" </dev/null >"$work/quiltera.log" 2>&1 &
program=$!

# window NAME: the X window whose title is NAME, once it is shown.
window() {
  local id
  for _ in $(seq 120); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.5
  done
  fail "no window \"$1\""
}
keys() {
  local w=$1
  shift
  xdotool windowfocus --sync "$w"
  for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.3; done
}

main=$(window "Quiltera utilities V3r0")
# Placed at the screen's corner the frame would put the title bar above the screen.
xdotool windowmove --sync "$main" 40 40
sleep 1
kill -0 "$wm" 2>/dev/null || fail "the window manager didn't start"
import -window root "$work/main-window.png"
keys "$main" alt+h a
about=$(window "About Quiltera")
sleep 1
import -window root "$work/about-box.png"
keys "$about" Return
keys "$main" ctrl+q
for _ in $(seq 60); do kill -0 "$program" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$program" 2>/dev/null; then fail "Ctrl+Q didn't close the window"; fi
wait "$program" || fail "the program ended with an error"
program=
[ -f "$work/config/pnQuiltera.ini" ] || fail "the close didn't save the settings"
echo "screenshots in $work"
