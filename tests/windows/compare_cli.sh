#!/usr/bin/env bash
# Runs the native and the Windows quiltera-cli on two copies of the same map directories and
# requires the copies to stay byte-identical after every step (join, unjoin, rebase, layer),
# with the same exit status. The Windows one gets Windows paths (Z:\...), the native one POSIX
# paths.
# Usage: compare_cli.sh NATIVE_CLI WINDOWS_CLI WINE WORKDIR   (WINEPREFIX etc. from the caller)
set -euo pipefail
native_cli=$1 windows_cli=$2 wine=$3 work=$4
: "${WINEPREFIX:?must name the Wine prefix of the test run}"

# lay FILE ID: a layer file with identifier ID in bytes 8 and 9 and bytes around it.
lay() {
  local lo hi
  lo=$(printf '%03o' $(($2 % 256))) hi=$(printf '%03o' $(($2 / 256)))
  printf "LAYHEAD\\377\\$lo\\$hi\\000\\001tail" >"$1"
}

# expect FILE BYTES: the file (of the Windows copy) holds the bytes (a printf format).
expect() {
  if ! LC_ALL=C grep -qF "$(printf "$2")" "$work/windows/$1"; then
    echo "FAIL: $1 lacks $2" >&2
    exit 1
  fi
}

# expect_id FILE ID: the layer file (of the Windows copy) holds identifier ID.
expect_id() {
  local id
  id=$(od -An -tu2 -j8 -N2 --endian=little "$work/windows/$1" | tr -d ' ')
  if [ "$id" != "$2" ]; then
    echo "FAIL: $1 holds the identifier $id, not $2" >&2
    exit 1
  fi
}

# text FILE EOL LINE...: a text file, every line followed by EOL (\r\n or \n).
text() {
  local file=$1 eol=$2
  shift 2
  printf "%s$eol" "$@" >"$file"
}

# The maps, built once; the texts mix CR LF and LF line ends, and Windows-1252 bytes.
make_maps() {
  local d=$1
  mkdir -p "$d/Main" "$d/Coast/dir.lay" "$d/Côte" "$d/Hills" "$d/NoIni" "$d/Łąka"
  text "$d/Łąka/map.ini" '\r\n' '[MAP]'
  # Mixed line ends and none after the last line.
  printf '[VERSION]\r\nVER=3\n\r\n[ADD_MAPS_REF]\r\n0=\\Old\\map.ini\r\n' >"$d/Main/map.ini"
  printf '1=\\Older\\map.ini\r\n\r\n[VIEW]\r\nZOOM=4' >>"$d/Main/map.ini"
  text "$d/Main/export.cfg" '\r\n' '[LAYERS]' 'NUMBER=0'
  for m in Coast Côte Hills; do text "$d/$m/map.ini" '\r\n' '[MAP]' "NAME=$m"; done
  text "$d/Coast/export.cfg" '\r\n' '[LAYERS]' 'NUMBER=2' '0=1 Roads 0 0' '1=1 Water 0 0' \
    '[GROUPS]' 'NUMBER=1' '0=Base' '[POI]' 'TITLE=x' 'ICONS=y' 'CAT_NUMBER=1' '0=Cities ,5' \
    '[COLORS4BITS]' 'LAY_COLOR=1 0 12 3'
  text "$d/Côte/export.cfg" '\n' '[LAYERS]' 'NUMBER = 2' '0=1 roads 0 0' $'1=1 For\352t 0 0' \
    '[GROUPS]' 'NUMBER=1' '0=Base' '[POI]' 'A' 'B' 'CAT_NUMBER=1' '0=Cities ,9' \
    '[COLORS4BITS]' 'LAY_COLOR=2 0 9 1 1 4 4' '[ICS_FILE]' $'FILE=c\364te.ics'
  text "$d/Hills/export.cfg" '\r\n' '[LAYERS]' 'NUMBER=1' '0=1 Hills 0 17 0 17 0 17 1 2' \
    '[GROUPS]' 'NUMBER=0' '[POI]' '' '' 'CAT_NUMBER=0'
  lay "$d/Coast/ROADS.LAY" 7
  lay "$d/Coast/water.lay" 8
  lay "$d/Coast/x.layer" 3
  lay "$d/Côte/a.lay" 1000
  lay "$d/Côte/b.lay" 1003
  printf 'short' >"$d/Côte/short.lay"
  lay "$d/Hills/h.lay" 40
  lay "$d/Hills/locked.lay" 45
}

# step [--same-message] NAME ARGS...: runs `quiltera-cli ARGS` on both copies, MAP:x standing
# for map directory x of each, then compares the copies (and, with --same-message, stderr).
step() {
  local same_message=no native_status=0 windows_status=0
  if [ "$1" = --same-message ]; then same_message=yes; shift; fi
  local name=$1
  shift
  local native_args=() windows_args=()
  for arg in "$@"; do
    case $arg in
      MAP:*) native_args+=("$work/native/${arg#MAP:}")
             windows_args+=("$("$wine" winepath -w "$work/windows/${arg#MAP:}")") ;;
      *) native_args+=("$arg") windows_args+=("$arg") ;;
    esac
  done
  # Backup sets stay in the work folder, out of the compared copies and out of any home.
  QUILTERA_BACKUP_DIR="$work/native-backups" "$native_cli" "${native_args[@]}" \
    >/dev/null 2>"$work/native.err" || native_status=$?
  QUILTERA_BACKUP_DIR="$windows_backups" "$wine" "$windows_cli" "${windows_args[@]}" \
    >/dev/null 2>"$work/windows.err" || windows_status=$?
  if [ "$native_status" != "$windows_status" ]; then
    echo "FAIL $name: exit status $native_status native, $windows_status Windows" >&2
    cat "$work/native.err" "$work/windows.err" >&2
    exit 1
  fi
  # The Windows console's text mode ends lines in CR LF; a path in a message is compared from
  # its map directory on, each copy's folder written MAP:.
  if [ $same_message = yes ]; then
    local native_message windows_message
    native_message=$(<"$work/native.err")
    native_message=${native_message//"$work/native/"/MAP:}
    windows_message=$(tr -d '\r' <"$work/windows.err")
    windows_message=${windows_message//"$windows_root\\"/MAP:}
    if [ "$native_message" != "$windows_message" ]; then
      echo "FAIL $name: the messages differ" >&2
      cat "$work/native.err" "$work/windows.err" >&2
      exit 1
    fi
  fi
  if ! diff -r "$work/native" "$work/windows" >&2; then
    echo "FAIL $name: the native and the Windows results differ" >&2
    exit 1
  fi
  echo "ok $name (exit status $native_status)"
}

chmod -R u+w "$work" 2>/dev/null || true
rm -rf "$work"
mkdir -p "$work"
make_maps "$work/native"
make_maps "$work/windows"
windows_backups=$("$wine" winepath -w "$work/windows-backups")
windows_root=$("$wine" winepath -w "$work/windows")

step "join of three maps, one without map.ini" \
  join MAP:Main MAP:Coast MAP:Côte MAP:NoIni MAP:Hills
expect Main/map.ini \
  '[ADD_MAPS_REF]\r\n0=\\Coast\\map.ini\r\n1=\\C\364te\\map.ini\r\n2=\\Hills\\map.ini\r\n\r\n'
expect Main/export.cfg '2=1 roads_0 0 0\r\n3=1 For\352t 0 0\r\n4=1 Hills 0 17 0 17 0 17 1 2\r\n'
expect_id Coast/water.lay 1001
expect_id Côte/a.lay 1002
expect_id Hills/h.lay 1004
expect_id Hills/locked.lay 1009
step "second join of the same maps" join MAP:Main MAP:Coast MAP:Côte MAP:Hills
step "unjoin" unjoin MAP:Main MAP:Coast MAP:Côte MAP:Hills
expect Côte/basemap.ini '[ADD_MAPS_REF]\r\n0=\\C\364te\\map.ini\r\n\r\n'
expect_id Coast/ROADS.LAY 1000
expect_id Coast/water.lay 1001
expect_id Coast/x.layer 3
expect_id Hills/locked.lay 1005
chmod a-w "$work/native/Hills/locked.lay" "$work/windows/Hills/locked.lay"
step "join stopped by a read-only layer file" join MAP:Main MAP:Coast MAP:Côte MAP:Hills
expect_id Hills/h.lay 1000
expect_id Hills/locked.lay 1005
step "rebase" rebase MAP:Côte 2000
expect_id Côte/b.lay 2003
step "layer edit with a name outside ASCII" layer MAP:Hills 0 --name1 Forêt --level 1 4 3
expect Hills/export.cfg '0=For\352t '
step --same-message "join with one valid map" join MAP:Main MAP:Coast MAP:NoIni
# The message names the map, as each platform spells its path.
step "join of a map whose name has no Windows-1252 form" join MAP:Main MAP:Coast MAP:Łąka
for err in "$work/native.err" "$work/windows.err"; do
  grep -q '^JOIN FAIL: error creating ini name for map 1: .*ka' "$err" ||
    { echo "FAIL the join of Łąka doesn't name it: $(cat "$err")" >&2; exit 1; }
done
