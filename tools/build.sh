#!/usr/bin/env bash
# Installs the dependencies, then configures and builds TivSlate into build/ (or $BUILD_DIR).
# The installation folder lands in build/stage/. Used by run-board.sh and run-tests.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}

"$top/tools/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja "$@"
cmake --build "$build" -j "$(nproc)"
