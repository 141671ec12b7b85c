#!/usr/bin/env bash
# Measures what an idle board costs: CPU time per frame of the main loop at 1920 x 1080, in a
# private X server. The board is left alone for the measured span (no input), as in a class
# where nobody writes for a while. Usage: bench/idle_board.sh [build-dir] [seconds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-10}
stage=$build/stage
[ -x "$stage/TivSlate" ] || { echo "no staged board in $stage: build first" >&2; exit 1; }

work=$(mktemp -d)
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset &
xvfb=$!
trap 'kill $board $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
board=
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

cp -r "$stage" "$work/stage"
printf 'MainColor: 160,200,255\nFixLine: true\nEnableMsg: true\nDebugMode: false\nWhiteBorad: false\nAntialiasing: 4\nSafeMode: false\nEnableAnimationCharacterModel: false\nEnableSave: true\nEnableAnimation: true\n' > "$work/stage/User.ini"
(cd "$work/stage" && exec ./TivSlate) &
board=$!
sleep 4 # the splash and the growth, then the main loop settles

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$board/stat"; }
before=$(cpu)
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu)
end=$(date +%s.%N)

awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$start" -v e="$end" 'BEGIN {
  wall = e - s; cpu = (a - b) / t; frames = wall * 60;
  printf "idle board, 1920x1080: %.1f%% of one core, %.3f ms CPU per frame (at 60 frames per second)\n",
         100 * cpu / wall, 1000 * cpu / frames }'
