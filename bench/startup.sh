#!/usr/bin/env bash
# Measures the board's start-up at 1920 x 1080 in a private X server: the time from the program's
# start to its first frames at full size, with a backup of 100,000 segments to restore against
# the same start with no backup, in alternating rounds of one run. The preloaded counter
# (bench/frame_counter.c, FRAME_COUNTER_SWAPS) writes the time of each frame shown; the splash
# and its growth take their 66 frames by design (1100 ms at 60 a second), the frames after them
# are the main loop's, the first of which is the ready board with the restored page.
# Printed: the medians of the time to the first splash frame, the last splash frame, the first
# and the fifth main-loop frame, each start without and with the backup and their difference; how
# far the ready board comes after the splash's own 66 frames; the load average before and after.
# Given a second build (or a folder with a staged board in stage/, such as another branch's),
# its starts alternate with the first build's in the same rounds, and both are printed.
# Usage: bench/startup.sh [build-dir] [rounds] [other-build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
rounds=${2:-5}
builds=("$build")
[ -n "${3:-}" ] && builds+=("$(cd "$3" && pwd)")
counter=$build/bench/libframe_counter.so
[ -f "$counter" ] || { echo "no frame counter in $build: build first" >&2; exit 1; }
for b in "${builds[@]}"; do
  [ -x "$b/stage/TivSlate" ] || { echo "no staged board in $b: build first" >&2; exit 1; }
done

# shellcheck source=bench/private_x_server.sh
. "$top/bench/private_x_server.sh"

# shellcheck source=bench/segment_page.sh
. "$top/bench/segment_page.sh"
segmentBackup "$work/backup"

# Prints the seconds from the start to frames 1, 66, 67 and 71 of one start of the board staged
# in $1/stage.
start() {
  local stage=$1/stage with=$2
  rm -rf "$work/stage"
  cp -r "$stage" "$work/stage"
  printf 'MainColor: 160,200,255\nFixLine: true\nEnableMsg: true\nDebugMode: false\nWhiteBorad: false\nAntialiasing: 4\nSafeMode: false\nEnableAnimationCharacterModel: false\nEnableSave: false\nEnableAnimation: true\n' > "$work/stage/User.ini"
  [ "$with" = backup ] && cp "$work/backup" "$work/stage/TivSlateBackUpFile"
  rm -f "$work/swaps"
  local begin
  begin=$(date +%s.%N)
  (cd "$work/stage" && FRAME_COUNTER_SWAPS=$work/swaps LD_PRELOAD=$counter exec ./TivSlate >/dev/null 2>&1) &
  local board=$!
  for _ in $(seq 300); do
    [ -f "$work/swaps" ] && [ "$(wc -l < "$work/swaps")" -ge 72 ] && break
    sleep 0.1
  done
  kill $board; wait $board 2>/dev/null || true
  awk -v b="$begin" 'NR == 1 { t = $1 - b } NR == 66 { s = $1 - b } NR == 67 { f = $1 - b } NR == 71 { m = $1 - b }
    END { printf "%.3f %.3f %.3f %.3f\n", t, s, f, m }' "$work/swaps"
}

loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
for i in "${!builds[@]}"; do
  : > "$work/none-$i"
  : > "$work/with-$i"
done
for _ in $(seq "$rounds"); do
  for i in "${!builds[@]}"; do
    start "${builds[$i]}" none >> "$work/none-$i"
    start "${builds[$i]}" backup >> "$work/with-$i"
  done
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "load average before: $loadBefore, after: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!builds[@]}"; do
  [ "${#builds[@]}" -gt 1 ] && echo "${builds[$i]}:"
  for column in 1 2 3 4; do
    name=$(echo "first splash frame|last splash frame|first main-loop frame|fifth main-loop frame" | cut -d'|' -f"$column")
    none=$(cut -d' ' -f"$column" "$work/none-$i" | median)
    with=$(cut -d' ' -f"$column" "$work/with-$i" | median)
    awk -v n="$name" -v a="$none" -v b="$with" 'BEGIN {
      printf "start to the %s: %.0f ms without a backup, %.0f ms with 100,000 segments (%+.0f ms)\n", n, 1000 * a, 1000 * b, 1000 * (b - a) }'
  done
  none=$(cut -d' ' -f3 "$work/none-$i" | median)
  with=$(cut -d' ' -f3 "$work/with-$i" | median)
  awk -v a="$none" -v b="$with" 'BEGIN {
    printf "ready board after the splash'"'"'s 66 frames of 1100 ms: %+.0f ms without a backup, %+.0f ms with 100,000 segments\n", 1000 * a - 1100, 1000 * b - 1100 }'
done
