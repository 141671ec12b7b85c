# private_x_server.sh: sourced by the whole-process benchmarks (idle_board.sh, idle_round_trips.sh,
# startup.sh). Starts an X server of their own at 1920 x 1080 on a free display, points DISPLAY
# at it, and gives them a scratch folder in $work; both go when the script exits.
work=$(mktemp -d)
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
