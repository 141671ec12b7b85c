#!/usr/bin/env bash
# Builds TivSlate in release form and runs every benchmark: the Google Benchmark programs of
# bench/ and the whole-process measurements of an idle board and of the start-up.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-bench}

BUILD_DIR=$build "$top/tools/build.sh" -DCMAKE_BUILD_TYPE=Release -DTIVSLATE_TESTS=ON
for program in "$build"/bench/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
echo "== idle board"
"$top/bench/idle_board.sh" "$build"
echo "== start-up"
"$top/bench/startup.sh" "$build"
