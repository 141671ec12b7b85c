#!/usr/bin/env bash
# Builds TivSlate with warnings as errors and runs the whole test suite: unit tests and the
# end-to-end tests, which start X servers of their own (no display needed). When
# TIVSLATE_SFML3_ARCHIVE names SFML 3's source archive (CI sets it), builds SFML 3 from it into
# build-sfml3/sfml3/ (kept for later runs), then the whole project against it, warnings as
# errors, and runs the unit and end-to-end tests there too. Then builds it again with Clang,
# warnings as errors too, and gives every reader's fuzzer a short run.
# Arguments go to the ctest runs of both SFML versions (for example -R board to pick tests).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
clang_build=${CLANG_BUILD_DIR:-$top/build-clang}
sfml3_build=${SFML3_BUILD_DIR:-$top/build-sfml3}
sfml3_archive=${TIVSLATE_SFML3_ARCHIVE:-}

"$top/tools/build.sh" -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@")

if [ -n "$sfml3_archive" ]; then
  "$top/tools/build-sfml3.sh" "$sfml3_archive" "$sfml3_build/sfml3"
  BUILD_DIR=$sfml3_build "$top/tools/build.sh" -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON \
    -DTIVSLATE_SFML_VERSION=3 -DCMAKE_PREFIX_PATH="$sfml3_build/sfml3/install"
  (cd "$sfml3_build" && ctest --output-on-failure -j "$(nproc)" "$@")
fi

cmake -S "$top" -B "$clang_build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON -DTIVSLATE_FUZZ=ON
cmake --build "$clang_build" -j "$(nproc)"
(cd "$clang_build" && ctest --output-on-failure -j "$(nproc)" -L fuzz)
