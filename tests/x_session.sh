# What the scripts that drive a real window on a virtual X display share: a display of their
# own with a window manager where one is installed (so screenshots show title bars and
# icons), waiting for a window by its title, and pressing keys in it. Sourced; the caller sets
# `work` (its folder, where the logs and failure.png go) first and kills $xvfb and $wm when it
# ends. A test with its own way of failing defines its own `fail` after sourcing this.

# fail MESSAGE: stops the run; what the screen showed then is kept as failure.png.
fail() {
  echo "FAIL: $*" >&2
  [ -z "${DISPLAY:-}" ] || import -window root "$work/failure.png" 2>/dev/null || true
  exit 1
}

# until_ok SECONDS COMMAND...: retries the command until it succeeds or the seconds are over.
until_ok() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.5
  done
}

# start_display [SIZE [bare]]: Xvfb on a free display with a screen of SIZE (WxHxDEPTH,
# 1280x1024x24 when not given; DISPLAY set, its pid in xvfb), then, unless `bare`, openbox when
# installed (its pid in wm), once it has taken the display: a window mapped before that would
# get no frame.
start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  until_ok 30 test -s "$work/display" || fail "Xvfb didn't start"
  export DISPLAY=:$(cat "$work/display")
  wm=
  [ "${2:-}" != bare ] || return 0
  command -v openbox >/dev/null || return 0
  openbox >"$work/openbox.log" 2>&1 &
  wm=$!
  until_ok 15 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || true
}

# window NAME: the X window whose title is NAME (a regular expression), once it is shown.
window() {
  until_ok 120 xdotool search --onlyvisible --name "^$1\$" || fail "no window \"$1\""
  xdotool search --onlyvisible --name "^$1\$" | head -n 1
}

# keys WINDOW KEY...: focuses the window and presses the keys one by one.
keys() {
  local w=$1
  shift
  xdotool windowfocus --sync "$w"
  for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.3; done
}
