#!/usr/bin/env bash
# Counts the X round trips and heap allocations of one idle frame of the board's main loop at
# 1920 x 1080, in a private X server, with the preloaded counter bench/frame_counter.c. The
# first 240 frames (the splash and the growth to full screen) are skipped, then 600 frames are
# counted with nobody touching the board. A bare SFML loop (clear and present) is counted the
# same way as the floor. The board draws every frame here (TIVSLATE_DRAW_EVERY_FRAME=1), so the
# figures are those of a drawn idle frame; the frames it skips when left alone make no swaps
# and cost less (bench/idle_board.sh). Usage: bench/idle_round_trips.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
stage=$build/stage
counter=$build/bench/libframe_counter.so
[ -x "$stage/TivSlate" ] && [ -f "$counter" ] || { echo "no staged board or counter in $build: build first" >&2; exit 1; }

# shellcheck source=bench/private_x_server.sh
. "$top/bench/private_x_server.sh"

# Runs "$@" under the counter until it has written its line, then ends it.
count() {
  local out=$work/count
  rm -f "$out"
  FRAME_COUNTER_OUT=$out LD_PRELOAD=$counter "$@" 2>"$work/stderr" &
  local program=$!
  for _ in $(seq 600); do [ -s "$out" ] && break; sleep 0.1; done
  kill $program 2>/dev/null; wait $program 2>/dev/null || true
  cat "$out" 2>/dev/null || { echo "no count:"; cat "$work/stderr"; }
}

rm -rf "$work/stage"
cp -r "$stage" "$work/stage"
printf 'MainColor: 160,200,255\nFixLine: true\nEnableMsg: true\nDebugMode: false\nWhiteBorad: false\nAntialiasing: 0\nSafeMode: false\nEnableAnimationCharacterModel: false\nEnableSave: true\nEnableAnimation: true\n' > "$work/stage/User.ini"
echo "idle board: $(cd "$work/stage" && TIVSLATE_DRAW_EVERY_FRAME=1 count ./TivSlate)"
if [ -x "$build/bench/bare_loop" ]; then
  echo "bare loop (clear and present): $(count "$build/bench/bare_loop")"
fi
