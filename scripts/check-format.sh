#!/usr/bin/env bash
# Fails, listing them, when a tracked C++ file isn't formatted as .clang-format says.
# `clang-format -i FILE...` formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 1; }
jobs=$(nproc 2>/dev/null || echo 2)
unformatted=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 8 -P "$jobs" sh -c \
  'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)
if [ -n "$unformatted" ]; then
  echo "check-format: $(wc -l <<<"$unformatted") files are not formatted (clang-format -i FILE... formats them):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
echo "check-format: every C++ file is formatted"
