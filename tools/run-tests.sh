#!/usr/bin/env bash
# Builds TivSlate with warnings as errors and runs the whole test suite: unit tests and the
# end-to-end tests, which start X servers of their own (no display needed).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}

"$top/tools/build.sh" -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
