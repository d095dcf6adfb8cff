#!/usr/bin/env bash
# Builds the program and starts it (under xvfb-run when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
bash scripts/deps.sh $(grep -v '^#' scripts/packages.txt)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUILTERA_TESTS=OFF
cmake --build build/release -j"$jobs"
if [ -x build/release/gui/program/quiltera ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'EOF'
run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window runs
under xvfb-run, on a virtual screen where nobody sees it. Stop it with Ctrl+C here or with the
kill command below; either way it saves its settings as on a normal close. To see the window,
run this script in a desktop session (or over `ssh -X`).
EOF
    # The shell's process id becomes the window's when it execs it.
    exec xvfb-run -a sh -c 'echo "run.sh: the window runs as process $$; stop it with: kill $$" >&2
                            exec "$0" "$@"' build/release/gui/program/quiltera "$@"
  fi
  exec build/release/gui/program/quiltera "$@"
fi
exec build/release/cli/quiltera-cli --help
