#!/usr/bin/env bash
# Builds the Debian package from the release build (the one scripts/run.sh builds) and checks
# it: lintian reports no error or warning, every file lies where it belongs with its mode, the
# library dependencies were computed, the desktop entry and the AppStream metadata validate,
# both man pages render without a warning, and the programs unpacked into a scratch root run:
# quiltera-cli --version and a join, and the window, whose run-time plugins must all come from
# packages it depends on. Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/deps.sh dpkg-dev file lintian appstream desktop-file-utils man-db pkg-config \
  bash-completion xvfb xdotool

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUILTERA_TESTS=OFF >/dev/null
cmake --build build/release -j"$jobs"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
deb=$PWD/build/release/quiltera_${version}-1_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd build/release && cpack -G DEB >/dev/null)
[ -f "$deb" ] || { echo "cpack made no $deb" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source tests/x_session.sh  # until_ok, start_display
fail() { echo "package: $*" >&2; exit 1; }

echo "-- lintian"
lintian --fail-on error,warning "$deb"

echo "-- files"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3 >"$work/files"
sort -k3 >"$work/expected" <<'EOF'
-rwxr-xr-x root/root ./usr/bin/quiltera
-rwxr-xr-x root/root ./usr/bin/quiltera-cli
-rw-r--r-- root/root ./usr/share/applications/quiltera.desktop
-rw-r--r-- root/root ./usr/share/bash-completion/completions/quiltera-cli
-rw-r--r-- root/root ./usr/share/doc/quiltera/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/quiltera/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/quiltera.svg
-rw-r--r-- root/root ./usr/share/lintian/overrides/quiltera
-rw-r--r-- root/root ./usr/share/man/man1/quiltera-cli.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/quiltera.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/io.github.quiltera.Quiltera.metainfo.xml
EOF
diff -u "$work/expected" "$work/files" || fail "the files differ from the list above"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6widgets6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
completions=$(pkg-config --variable=completionsdir bash-completion)
[ -f "$root$completions/quiltera-cli" ] || fail "no completion in $completions"

echo "-- desktop entry and AppStream metadata"
desktop-file-validate "$root/usr/share/applications/quiltera.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.quiltera.Quiltera.metainfo.xml"

echo "-- man pages"
for page in quiltera quiltera-cli; do
  text=$(MANWIDTH=80 man --warnings -E UTF-8 -P cat -l "$root/usr/share/man/man1/$page.1.gz" \
         2>"$work/warnings")
  [ ! -s "$work/warnings" ] || fail "man $page warns: $(cat "$work/warnings")"
  grep -Eq "^ *$page +- +join +and +unjoin" <<<"$text" || fail "man $page renders no NAME line"
done

echo "-- the installed quiltera-cli"
cli=$root/usr/bin/quiltera-cli
[ "$("$cli" --version)" = "quiltera-cli $version" ] || fail "--version: $("$cli" --version)"
maps=$work/maps
mkdir -p "$maps"/{Main,Coast,Hills}
printf '[VERSION]\r\nV=5\r\n' >"$maps/Main/map.ini"
printf '[LAYERS]\r\nNUMBER=0\r\n' >"$maps/Main/export.cfg"
for map in Coast Hills; do
  printf '[VERSION]\r\n' >"$maps/$map/map.ini"
  printf '[LAYERS]\r\nNUMBER=1\r\n0=4 Roads 12\r\n[GROUPS]\r\nNUMBER=1\r\n0=Water\r\n[POI]\r\nx\r\ny\r\nCAT_NUMBER=1\r\n0=Cities ,5\r\n[COLORS4BITS]\r\nLAY_COLOR=1 0 12 3\r\n' \
    >"$maps/$map/export.cfg"
  printf '\0\0\0\0\0\0\0\0\5\0' >"$maps/$map/roads.lay"
done
QUILTERA_BACKUP_DIR=$work/backups "$cli" join "$maps/Main" "$maps/Coast" "$maps/Hills" ||
  fail "the join failed"
joined=$'[VERSION]\r\nV=5\r\n\r\n[ADD_MAPS_REF]\r\n0=\\Coast\\map.ini\r\n1=\\Hills\\map.ini\r\n'
printf '%s' "$joined" | cmp -s - "$maps/Main/map.ini" ||
  fail "the joined map.ini: $(cat -A "$maps/Main/map.ini")"
cmp -s "$maps/Main/map.ini" "$maps/Hills/basemap.ini" || fail "Hills/basemap.ini isn't the main map.ini"
grep -q $'^1=4 Roads_0 12\r$' "$maps/Main/export.cfg" || fail "the merged export.cfg: $(cat "$maps/Main/export.cfg")"
# Hills' layer follows Coast's one layer: identifier 1001, low byte first.
[ "$(od -An -tx1 -j8 -N2 "$maps/Hills/roads.lay")" = " e9 03" ] || fail "Hills/roads.lay wasn't renumbered"
QUILTERA_BACKUP_DIR=$work/backups "$cli" backups | grep -q $'\tjoin\tsuccess\t' ||
  fail "the join left no backup set"
echo "-- the plugins the installed window loads"
# The window on an X display, as a desktop starts it: every Qt plugin it has loaded once its
# window shows must come from a package the .deb depends on, since dpkg-shlibdeps sees none of
# them. Its settings go to the scratch folder.
window='' xvfb=''
trap 'kill $window $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
start_display 1024x768x24 bare
# Its one-window lock too, so that a window open elsewhere doesn't keep it from starting.
mkdir -m 700 "$work/run"
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" DISPLAY="$DISPLAY" \
  QT_QPA_PLATFORM=xcb "$root/usr/bin/quiltera" >"$work/window.log" 2>&1 &
window=$!
until_ok 60 xdotool search --onlyvisible --name '^Quiltera utilities' ||
  fail "the installed window didn't show: $(cat "$work/window.log")"
sleep 1  # its icon and first paint
grep -o '/usr/lib/[^ ]*/qt6/plugins/[^ ]*\.so$' "/proc/$window/maps" | sort -u >"$work/plugins"
kill "$window"
grep -q '/iconengines/libqsvgicon\.so$' "$work/plugins" ||
  fail "the window didn't load the SVG icon engine, which draws its icon: $(cat "$work/plugins")"
# The package names of Depends, without versions and alternatives' bars.
sed 's/([^)]*)//g; s/[,|]/\n/g' <<<"$depends" | tr -d ' ' | sed '/^$/d' | sort -u >"$work/depends"
while read -r plugin; do
  package=$(dpkg -S "$plugin" | cut -d: -f1)
  grep -qx "$package" "$work/depends" || fail "$plugin comes from $package, which Depends lacks: $depends"
done <"$work/plugins"
echo "-- package $(basename "$deb") passed"
