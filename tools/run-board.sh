#!/usr/bin/env bash
# Builds TivSlate and starts the board with the installation folder as working directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}

"$top/tools/build.sh"

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "TivSlate needs a graphical X display, and there is none here (DISPLAY is '${DISPLAY:-}')." >&2
  echo "Start it from a desktop session, or run the tests instead: tools/run-tests.sh" >&2
  exit 1
fi
cd "$build/stage"
exec ./TivSlate
