#!/usr/bin/env bash
# Measures what an idle board costs: CPU time of the whole process at 1920 x 1080, in a private
# X server. The board is left alone for the measured span (no input), as in a class where
# nobody writes for a while. Measured with the default antialiasing level (4) and with none,
# each once as the board runs (skipping the frames that change nothing) and once drawing every
# frame (TIVSLATE_DRAW_EVERY_FRAME=1), side by side in one run.
# The board is first left to settle (default 45 seconds: the start-up slide and counters take
# their first 120 frames and the greeting 450 more, which a loaded machine, drawing fewer than
# 60 frames a second, stretches well beyond ten seconds).
# Usage: bench/idle_board.sh [build-dir] [seconds] [settle-seconds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-10}
settle=${3:-45}
stage=$build/stage
[ -x "$stage/TivSlate" ] || { echo "no staged board in $stage: build first" >&2; exit 1; }

# shellcheck source=bench/private_x_server.sh
. "$top/bench/private_x_server.sh"

ticks=$(getconf CLK_TCK)
# Prints the CPU share of one core; "$2" is "every" to draw every frame.
measure() {
  local level=$1 mode=$2
  rm -rf "$work/stage"
  cp -r "$stage" "$work/stage"
  printf 'MainColor: 160,200,255\nFixLine: true\nEnableMsg: true\nDebugMode: false\nWhiteBorad: false\nAntialiasing: %s\nSafeMode: false\nEnableAnimationCharacterModel: false\nEnableSave: true\nEnableAnimation: true\n' "$level" > "$work/stage/User.ini"
  if [ "$mode" = every ]; then
    (cd "$work/stage" && TIVSLATE_DRAW_EVERY_FRAME=1 exec ./TivSlate >/dev/null 2>&1) &
  else
    (cd "$work/stage" && exec ./TivSlate >/dev/null 2>&1) &
  fi
  local board=$!
  sleep "$settle" # the splash and the growth, then the main loop settles
  local before after start end
  before=$(awk '{print $14 + $15}' "/proc/$board/stat")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$board/stat")
  end=$(date +%s.%N)
  kill $board; wait $board 2>/dev/null || true
  awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$start" -v e="$end" 'BEGIN {
    printf "%.2f", 100 * (a - b) / t / (e - s) }'
}
for level in 4 0; do
  every=$(measure "$level" every)
  skipping=$(measure "$level" skipping)
  awk -v l="$level" -v e="$every" -v s="$skipping" 'BEGIN {
    printf "idle board, 1920x1080, antialiasing %d: drawing every frame %.1f%% of one core, skipping unchanged frames %.1f%% (%.3f of it, 1/%.0f)\n",
           l, e, s, s / e, (s > 0 ? e / s : 0) }'
done
