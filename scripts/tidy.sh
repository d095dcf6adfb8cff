#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the core, the command-line tool and the windows (gui/, with
# the names its own .clang-tidy asks for), their own headers included, from the compile
# database of the native build (made when missing), in parallel. Fails on any finding. Tests
# and the benchmark are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${TIDY_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=$root/build/native
command -v run-clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null

folders='(error|os|initext|fs|parallel|fileaccess|join|layercache|backup|run|check|operations|cli)/[^/]*|dispprop/layer_[^/]*|gui/[^/]*/[^/]*'
log=$build/tidy.log
if run-clang-tidy -quiet -p "$build" -j "$jobs" -header-filter="^$root/($folders)\.h$" \
     "^$root/($folders)\.cpp$" >"$log" 2>&1; then
  echo "tidy: no findings"
else
  grep -E 'warning:|error:' "$log" | grep -v 'warnings generated' | sort -u >&2 || cat "$log" >&2
  echo "tidy: findings above (the whole output: $log)" >&2
  exit 1
fi
