#!/usr/bin/env bash
# Builds the program and starts it (under xvfb-run when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
bash scripts/deps.sh $(grep -v '^#' scripts/packages.txt)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUILTERA_TESTS=OFF
cmake --build build/release -j"$jobs"
if [ -x build/release/app/quiltera ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a build/release/app/quiltera "$@"
  fi
  exec build/release/app/quiltera "$@"
fi
exec build/release/cli/quiltera-cli --help
