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

source "$(dirname "$0")/../../x_session.sh"
program= wm= xvfb=
trap 'kill $program $wm $xvfb 2>/dev/null || true' EXIT
start_display
[ -n "$wm" ] || fail "no window manager (openbox) installed"

# Its settings, backups and one-window lock in the work folder: a window open elsewhere
# neither stops it nor sees it.
mkdir -p -m 700 "$work/run"
XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run QUILTERA_BACKUP_DIR=$work/backups \
  QT_QPA_PLATFORM=xcb \
  "$exe" </dev/null >"$work/quiltera.log" 2>&1 &
program=$!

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
