#!/usr/bin/env bash
# Compares the board with two other ink programs, Xournal++ and OpenBoard, whole process against
# whole process, at 1920 x 1080 in a private X server, in alternating rounds of one run (each
# round starts every program once per situation). A separate X client (bench/ink_probe.c)
# moves the pointer through XTEST and watches the screen through DAMAGE; the CPU is the
# program's and the X server's together, read from /proc around each measured span.
#
# The two peers are Debian packages that this benchmark alone needs; install them, and the
# DAMAGE headers that the probe is compiled against, by hand (not part of the build or the
# tests): apt-get install xournalpp openboard libxdamage-dev
#
# Printed, each with the medians over the rounds, the ratio TivSlate ÷ peer and the load
# average that the situation ran at:
# - pen-to-ink latency: pointer moved → the pixel halfway along the new piece of the stroke
#   changed on the screen, median, 95th percentile and largest (the moves come after pauses of
#   random length, so they fall anywhere in the board's frame, just before its boundary too), on
#   the quiet machine and with one busy loop per core beside it;
# - the board's latency with the moves timed by its own frames (the probe's phases mode), every
#   half millisecond of a frame's time after a frame showed: median and largest;
# - writing continuously: CPU share, screen updates a second and core-milliseconds an update;
# - start → ready: from the program's start to the first probe stroke that shows;
# - a page of 100,000 segments (TivSlate's backup, the same strokes as a Xournal++ document):
#   start → ready, dragging the page (TivSlate's move tool, Xournal++'s hand on the middle
#   button), wheel zoom (TivSlate's move tool, Xournal++'s Control and wheel) and erasing it
#   with the same drag (TivSlate's eraser, Xournal++'s, chosen by Control, Shift and E): CPU
#   and updates a second.
# The board runs at its default antialiasing (4) unless given another level. With "start" after
# it, only the two start rows are measured, with "page" only the page's rows, with "ink" only the
# latency, writing and start rows; a build given after that (or a folder with a staged board in
# stage/, such as another branch's) runs in the same rounds as a program of its own, TivSlate's
# second row.
# Usage: bench/peer_comparison.sh [build-dir] [rounds] [seconds] [antialiasing] [start|page|ink|all [other-build-dir]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
rounds=${2:-3}
seconds=${3:-10}
antialiasing=${4:-4}
only=${5:-}
stage=$build/stage
[ -x "$stage/TivSlate" ] || { echo "no staged board in $build: build first" >&2; exit 1; }
boards=(tivslate)
if [ -n "${6:-}" ]; then
  otherStage=$(cd "$6" && pwd)/stage
  [ -x "$otherStage/TivSlate" ] || { echo "no staged board in $6" >&2; exit 1; }
  boards+=(other)
fi
for tool in xournalpp OpenBoard xdotool cc; do
  command -v "$tool" > /dev/null || {
    echo "needs $tool: apt-get install xournalpp openboard libxdamage-dev xdotool (for this benchmark only)" >&2
    exit 1
  }
done

# shellcheck source=bench/private_x_server.sh
. "$top/bench/private_x_server.sh"
# shellcheck source=bench/segment_page.sh
. "$top/bench/segment_page.sh"

probe=$work/ink_probe
cc -O2 -o "$probe" "$top/bench/ink_probe.c" -lX11 -lXtst -lXdamage

# Grey, so that the pen's white and black show on it.
segmentBackup "$work/backup" "120 120 120"
# The same strokes as a Xournal++ document, on a page of the screen's size and the board's colours.
{
  printf '<?xml version="1.0" standalone="no"?>\n<xournal creator="bench" fileversion="4">\n'
  printf '<page width="1920" height="1080"><background type="solid" color="#1e1e1eff" style="plain"/><layer>\n'
  awk 'NR % 50 == 1 { if (NR > 1) print "</stroke>"; printf "<stroke tool=\"pen\" color=\"#787878ff\" width=\"7\">%d %d", $2, $3 }
    { printf " %d %d", $4, $5 } END { print "</stroke>" }' "$work/backup"
  printf '</layer></page></xournal>\n'
} | gzip > "$work/page.xopp"

# Where the probe writes, drags and zooms: the middle of each program's page, clear of its bars.
inkX=700
inkY=400
# The board's move tool and eraser on its toolbar (tests/e2e/board_layout.hpp).
moveButton="960 1020"
eraserButton="862 1020"

ticks=$(getconf CLK_TCK)
load() { cut -d' ' -f1 /proc/loadavg; }
cpuTicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Starts a program as $program with an empty page or, with "page", the page of 100,000 segments;
# sets $pid and $began (wall-clock seconds).
launch() {
  local name=$1 page=${2:-}
  began=$(date +%s.%N)
  case $name in
  tivslate | other)
    rm -rf "$work/stage"
    if [ "$name" = other ]; then cp -r "$otherStage" "$work/stage"; else cp -r "$stage" "$work/stage"; fi
    printf 'MainColor: 160,200,255\nFixLine: true\nEnableMsg: true\nDebugMode: false\nWhiteBorad: false\nAntialiasing: %s\nSafeMode: false\nEnableAnimationCharacterModel: false\nEnableSave: true\nEnableAnimation: true\n' "$antialiasing" > "$work/stage/User.ini"
    [ "$page" = page ] && cp "$work/backup" "$work/stage/TivSlateBackUpFile"
    began=$(date +%s.%N)
    (cd "$work/stage" && exec ./TivSlate > /dev/null 2>&1) &
    pid=$!
    ;;
  xournalpp)
    rm -rf "$work/home"
    cp -r "$work/home-xournalpp" "$work/home"
    began=$(date +%s.%N)
    if [ "$page" = page ]; then
      HOME=$work/home xournalpp "$work/page.xopp" > /dev/null 2>&1 &
    else
      HOME=$work/home xournalpp > /dev/null 2>&1 &
    fi
    pid=$!
    # Without a window manager the window opens at its own size: make it the screen's.
    xdotool search --sync --onlyvisible --class xournalpp windowsize %@ 1920 1080 windowmove %@ 0 0 > /dev/null 2>&1 &
    ;;
  openboard)
    rm -rf "$work/home"
    cp -r "$work/home-openboard" "$work/home"
    began=$(date +%s.%N)
    HOME=$work/home OpenBoard > /dev/null 2>&1 &
    pid=$!
    ;;
  esac
}

stop() {
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  pid=
}

# Runs the probe over a measured span and prints "cpu% updates/s core-ms/update load".
measureSpan() {
  local before server before_server start out after after_server end
  before=$(cpuTicks "$pid")
  before_server=$(cpuTicks "$xvfb")
  start=$(date +%s.%N)
  out=$("$probe" "$@")
  end=$(date +%s.%N)
  after=$(cpuTicks "$pid")
  after_server=$(cpuTicks "$xvfb")
  echo "$out" | awk -v c=$((after - before + after_server - before_server)) -v t="$ticks" -v s="$start" \
    -v e="$end" -v l="$(load)" '/^updates/ {
      cpu = c / t; span = e - s; u = ($2 > 0 ? $2 : 1);
      printf "%.1f %.1f %.2f %s\n", 100 * cpu / span, $2 / $4, 1000 * cpu / u, l }'
}

busyLoops() {
  busy=()
  for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
  done
}
quiet() { kill "${busy[@]}" 2> /dev/null || true; wait "${busy[@]}" 2> /dev/null || true; }

# A home of each peer's own after one start, so that the measured starts are not their first.
for peer in xournalpp openboard; do
  mkdir -p "$work/home-$peer"
  launch "$peer"
  "$probe" ready "$began" "$inkX" "$inkY" 30 > /dev/null
  sleep 1
  stop
  rm -rf "$work/home-$peer"
  mv "$work/home" "$work/home-$peer"
done

results=$work/results
mkdir -p "$results"
startRows() {
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for round in $(seq "$rounds"); do
    for program in "${boards[@]}" xournalpp openboard; do
      launch "$program"
      "$probe" ready "$began" "$inkX" "$inkY" 30 >> "$results/ready-$program"
      stop
    done
    for program in "${boards[@]}" xournalpp; do
      launch "$program" page
      "$probe" ready "$began" "$inkX" "$inkY" 60 >> "$results/page-ready-$program"
      stop
    done
    echo "round $round of $rounds done" >&2
  done
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : "nan") }'; }
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0 && a != "nan") printf "%.1f×", a / b; else printf "—" }'; }
  echo "| Situation | TivSlate (antialiasing $antialiasing) | Xournal++ | OpenBoard | ratio (÷ Xournal++, ÷ OpenBoard) |"
  echo "|---|---|---|---|---|"
  local x o t
  for program in "${boards[@]}"; do
    name="start → ready"
    [ "$program" = other ] && name="start → ready, the other build"
    t=$(median < "$results/ready-$program") x=$(median < "$results/ready-xournalpp") o=$(median < "$results/ready-openboard")
    printf '| %s | %s s | %s s | %s s | %s, %s |\n' "$name" "$t" "$x" "$o" "$(ratio "$t" "$x")" "$(ratio "$t" "$o")"
    t=$(median < "$results/page-ready-$program") x=$(median < "$results/page-ready-xournalpp")
    printf '| %s | %s s | %s s | — | %s |\n' "page of 100,000 segments: $name" "$t" "$x" "$(ratio "$t" "$x")"
  done
}
if [ "$only" = start ]; then
  startRows
  exit 0
fi

for round in $(seq "$rounds"); do
  for program in "${boards[@]}" xournalpp openboard; do
    [ "$only" = page ] && break
    launch "$program"
    "$probe" ready "$began" "$inkX" "$inkY" 30 >> "$results/ready-$program"
    sleep 10 # what the program animates after its start (the board's greeting) settles
    load >> "$results/latency-load-$program"
    "$probe" latency 3 20 "$inkX" "$inkY" | grep -v timeout >> "$results/latency-$program" || true
    # The board shows every frame while its pen is down: its moves timed at every phase of it.
    if [ "$program" = tivslate ] || [ "$program" = other ]; then
      load >> "$results/phases-load-$program"
      "$probe" phases 2 "$inkX" $((inkY + 90)) | grep -v timeout >> "$results/phases-$program" || true
    fi
    busyLoops
    sleep 1
    load >> "$results/busy-load-$program"
    "$probe" latency 3 20 "$inkX" $((inkY + 150)) | grep -v timeout >> "$results/busy-$program" || true
    quiet
    measureSpan write "$seconds" "$inkX" $((inkY + 300)) >> "$results/write-$program"
    stop
  done
  for program in "${boards[@]}" xournalpp; do
    [ "$only" = ink ] && break
    launch "$program" page
    "$probe" ready "$began" "$inkX" "$inkY" 60 >> "$results/page-ready-$program"
    sleep 2
    if [ "$program" != xournalpp ]; then
      # shellcheck disable=SC2086
      measureSpan --click $moveButton drag "$seconds" 600 300 1 >> "$results/drag-$program"
      # shellcheck disable=SC2086
      measureSpan --click $moveButton wheel "$seconds" 900 500 0 >> "$results/zoom-$program"
      # shellcheck disable=SC2086
      measureSpan --click $eraserButton drag "$seconds" 600 300 1 >> "$results/erase-$program"
    else
      measureSpan drag "$seconds" 600 300 2 >> "$results/drag-$program"
      measureSpan wheel "$seconds" 900 500 1 >> "$results/zoom-$program"
      # Keys go to the window under the pointer: the server runs without a window manager.
      xdotool mousemove "$inkX" "$inkY" key ctrl+shift+e
      measureSpan drag "$seconds" 600 300 1 >> "$results/erase-$program"
    fi
    stop
  done
  echo "round $round of $rounds done" >&2
done

# ---- The table ----
percentile() { sort -n | awk -v p="$1" '{ v[NR] = $1 } END { i = int(p * NR + 0.999); if (i < 1) i = 1; print (NR ? v[i] : "nan") }'; }
median() { percentile 0.5; }
column() { cut -d' ' -f"$2" "$1" 2> /dev/null | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0 && a != "nan") printf "%.1f×", a / b; else printf "—" }'; }

row() { # title, unit, TivSlate, Xournal++, OpenBoard, load
  printf '| %s | %s %s | %s | %s | %s, %s | %s |\n' "$1" "$3" "$2" "${4:+$4 $2}" "${5:+$5 $2}" \
    "$(ratio "$3" "$4")" "$(ratio "$3" "${5:-0}")" "$6"
}
echo "| Situation | TivSlate (antialiasing $antialiasing) | Xournal++ | OpenBoard | ratio (÷ Xournal++, ÷ OpenBoard) | load |"
echo "|---|---|---|---|---|---|"
# The rows of the ink situations for one board's results (tivslate, or other: the second build),
# their titles marked with `mark`.
inkRows() {
  local board=$1 mark=$2 kind title loadFile
  for kind in latency busy; do
    title="pen-to-ink latency$mark"
    loadFile=latency-load
    [ "$kind" = busy ] && title="pen-to-ink latency, busy machine$mark" && loadFile=busy-load
    row "$title, median" ms "$(median < "$results/$kind-$board")" "$(median < "$results/$kind-xournalpp")" \
      "$(median < "$results/$kind-openboard")" "$(median < "$results/$loadFile-$board")"
    row "$title, 95th percentile" ms "$(percentile 0.95 < "$results/$kind-$board")" \
      "$(percentile 0.95 < "$results/$kind-xournalpp")" "$(percentile 0.95 < "$results/$kind-openboard")" ""
    row "$title, largest" ms "$(percentile 1 < "$results/$kind-$board")" \
      "$(percentile 1 < "$results/$kind-xournalpp")" "$(percentile 1 < "$results/$kind-openboard")" ""
  done
  row "pen-to-ink latency, moves at every phase of the board's frame$mark, median" ms \
    "$(column "$results/phases-$board" 2)" "" "" "$(median < "$results/phases-load-$board")"
  row "same, largest" ms "$(cut -d' ' -f2 "$results/phases-$board" | percentile 1)" "" "" ""
  row "CPU while writing continuously$mark" % "$(column "$results/write-$board" 1)" \
    "$(column "$results/write-xournalpp" 1)" "$(column "$results/write-openboard" 1)" "$(column "$results/write-$board" 4)"
  row "screen updates a second while writing$mark" /s "$(column "$results/write-$board" 2)" \
    "$(column "$results/write-xournalpp" 2)" "$(column "$results/write-openboard" 2)" ""
  row "CPU per screen update while writing$mark" core-ms "$(column "$results/write-$board" 3)" \
    "$(column "$results/write-xournalpp" 3)" "$(column "$results/write-openboard" 3)" ""
  row "start → ready$mark" s "$(median < "$results/ready-$board")" "$(median < "$results/ready-xournalpp")" \
    "$(median < "$results/ready-openboard")" ""
}
if [ "$only" != page ]; then
  inkRows tivslate ""
  if [ "${#boards[@]}" -gt 1 ]; then inkRows other ", the other build"; fi
fi
[ "$only" = ink ] && exit 0
row "page of 100,000 segments: start → ready" s "$(median < "$results/page-ready-tivslate")" \
  "$(median < "$results/page-ready-xournalpp")" "" ""
row "same page, dragging: CPU" % "$(column "$results/drag-tivslate" 1)" "$(column "$results/drag-xournalpp" 1)" "" \
  "$(column "$results/drag-tivslate" 4)"
row "same page, dragging: updates a second" /s "$(column "$results/drag-tivslate" 2)" \
  "$(column "$results/drag-xournalpp" 2)" "" ""
row "same page, wheel zoom: CPU" % "$(column "$results/zoom-tivslate" 1)" "$(column "$results/zoom-xournalpp" 1)" "" \
  "$(column "$results/zoom-tivslate" 4)"
row "same page, wheel zoom: updates a second" /s "$(column "$results/zoom-tivslate" 2)" \
  "$(column "$results/zoom-xournalpp" 2)" "" ""
row "same page, erasing: CPU" % "$(column "$results/erase-tivslate" 1)" "$(column "$results/erase-xournalpp" 1)" "" \
  "$(column "$results/erase-tivslate" 4)"
row "same page, erasing: updates a second" /s "$(column "$results/erase-tivslate" 2)" \
  "$(column "$results/erase-xournalpp" 2)" "" ""
if [ "${#boards[@]}" -gt 1 ]; then
  for situation in drag zoom erase; do
    row "same page, $situation, the other build: CPU" % "$(column "$results/$situation-other" 1)" \
      "$(column "$results/$situation-xournalpp" 1)" "" "$(column "$results/$situation-other" 4)"
    row "same page, $situation, the other build: updates a second" /s "$(column "$results/$situation-other" 2)" \
      "$(column "$results/$situation-xournalpp" 2)" "" ""
  done
  row "page of 100,000 segments: start → ready, the other build" s "$(median < "$results/page-ready-other")" \
    "$(median < "$results/page-ready-xournalpp")" "" ""
fi
