#!/usr/bin/env bash
# Makes a static Qt 6.4.2 for 64-bit Windows (qtbase: Core, Gui, Widgets, Test; the windows,
# offscreen and minimal platform plugins) available for the cross build, and prints its folder
# on the last line of stdout:
#   ${XDG_CACHE_HOME:-~/.cache}/quiltera/qt6-6.4.2-mingw-w64-static
# A folder made by an earlier run is reused as it is. Otherwise the Qt comes from the archive
# that QUILTERA_QT_WINDOWS_ARCHIVE names (checked against the sha256 file beside it), or, with
# no archive, is built from Debian's qt6-base source package with Debian's mingw-w64 (about
# 10 minutes on 8 cores, 40 on 2). Either way the folder appears whole or not at all.
set -euo pipefail
cd "$(dirname "$0")/.."

name=qt6-6.4.2-mingw-w64-static
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quiltera
prefix=$cache/$name
jobs=${QUILTERA_JOBS:-$(nproc 2>/dev/null || echo 2)}
log() { echo "-- qt-windows: $*" >&2; }

if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/.$name.XXXXXX")
trap 'rm -rf "$work"' EXIT

from_archive() {
  local archive=$1 sums=$1.sha256 want got
  [ -f "$archive" ] || { echo "qt-windows: no archive $archive" >&2; exit 1; }
  [ -f "$sums" ] || { echo "qt-windows: no checksum file $sums" >&2; exit 1; }
  want=$(awk 'NR == 1 { print $1 }' "$sums")
  got=$(sha256sum "$archive" | awk '{ print $1 }')
  if [ "$want" != "$got" ]; then
    echo "qt-windows: $archive has sha256 $got, $sums expects $want" >&2
    exit 1
  fi
  log "unpacking $archive"
  tar -xJf "$archive" -C "$work"
  [ -f "$work/$name/lib/cmake/Qt6/Qt6Config.cmake" ] \
    || { echo "qt-windows: $archive holds no $name/ Qt" >&2; exit 1; }
}

from_source() {
  bash scripts/deps.sh g++-mingw-w64-x86-64-posix qt6-base-dev-tools cmake ninja-build xz-utils
  local start=$SECONDS
  # Debian's source package, fetched with lists of our own so the system's apt stays untouched.
  local apt=$work/apt
  mkdir -p "$apt/lists/partial" "$apt/src"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt/src.sources"
  local opts=(-o Dir::Etc::SourceList="$apt/src.sources" -o Dir::Etc::SourceParts=/dev/null
              -o Dir::State::Lists="$apt/lists")
  log "fetching Debian's qt6-base source"
  apt-get "${opts[@]}" -q update >&2
  (cd "$apt/src" && apt-get "${opts[@]}" -q source --download-only qt6-base >&2)
  tar -xJf "$apt/src"/qt6-base_6.4.2+dfsg.orig.tar.xz -C "$work"

  cat >"$work/toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
  # Installed into the work folder and moved when whole; the prefix is relocatable.
  mkdir -p "$work/build"
  log "configuring Qt (log in $work/build)"
  (cd "$work/build" && "$work"/qtbase-everywhere-src-6.4.2/configure -prefix "$work/$name" \
    -xplatform win32-g++ -static -release -nomake examples -nomake tests -no-opengl \
    -no-feature-sql -no-feature-network -no-feature-dbus -no-feature-printsupport \
    -no-feature-concurrent -no-feature-xml -no-feature-tabletevent \
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-host-path /usr \
    -- -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
       -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >&2
  log "building Qt with $jobs jobs"
  cmake --build "$work/build" --parallel "$jobs" >&2
  cmake --install "$work/build" >&2
  log "Qt built from source in $((SECONDS - start)) s"
}

if [ -n "${QUILTERA_QT_WINDOWS_ARCHIVE:-}" ]; then
  from_archive "$QUILTERA_QT_WINDOWS_ARCHIVE"
else
  from_source
fi
rm -rf "$prefix"
mv "$work/$name" "$prefix"
log "Qt for Windows in $prefix"
echo "$prefix"
