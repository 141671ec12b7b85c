#!/usr/bin/env bash
# Builds TivSlate with warnings as errors and runs the whole test suite: unit tests and the
# end-to-end tests, which start X servers of their own (no display needed). Then builds it
# again with Clang, warnings as errors too, and gives the asset pack reader's fuzzer a short run.
# Arguments go to the first ctest run (for example -R board to pick tests).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
clang_build=${CLANG_BUILD_DIR:-$top/build-clang}

"$top/tools/build.sh" -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@")

cmake -S "$top" -B "$clang_build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON -DTIVSLATE_FUZZ=ON
cmake --build "$clang_build" -j "$(nproc)"
(cd "$clang_build" && ctest --output-on-failure -L fuzz)
