# shellcheck shell=bash
# Shell helpers for the tests that drive a program in a virtual X display (Xvfb), sourced by
# them. `fail` keeps what the screen showed as $work/failure.png; a test with its own way of
# failing defines its own after sourcing this.

# fail MESSAGE: stops the run.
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
    sleep 0.3
  done
}

# start_display DIR SIZE: starts Xvfb with a screen of SIZE (WxHxDEPTH) on a free display, its
# log in DIR; exports DISPLAY and sets xvfb to its process id, which the caller's trap ends.
start_display() {
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  until_ok 30 test -s "$1/display" || fail "Xvfb didn't start"
  export DISPLAY=:$(cat "$1/display")
}

# window TITLE: the id of the shown X window whose whole title matches the regular expression
# TITLE, once there is one; fails after two minutes.
window() {
  until_ok 120 xdotool search --onlyvisible --name "^$1\$" || fail "no window \"$1\""
  xdotool search --onlyvisible --name "^$1\$" | head -n 1
}
