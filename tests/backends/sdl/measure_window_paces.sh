#!/usr/bin/env bash
# Measures what the window costs at high paces, for one or more builds of the
# program side by side (say, the one before a change and the one after), in
# turns, under one virtual X server of its own:
#   - the oscillator (process 3) running at 60 frames/s,
#   - the oscillator running at 480 frames/s,
#   - the replay (F7) of that run at 480 frames/s.
# Each line gives the share of one core of the program's own process and of
# the X server (which copies what the window hands it), and the window's
# last line of flips and frames shown. Figures only, no verdicts: the tests
# never assert on timing.
#
#   measure_window_paces.sh [-r ROUNDS] [-s WxH] ONDULOR [ONDULOR...]
#
# ROUNDS (default 3) turns through every program; WxH (default 960x720) is
# the window's size. At 480 frames/s the oscillator's 3464 frames last about
# 7 s, so the run and its replay are each measured over 4 s, after the
# message that starts them has gone.
set -u
rounds=3
size=960x720
while getopts "r:s:" option; do
  case $option in
    r) rounds=$OPTARG ;;
    s) size=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ]; then
  echo "usage: measure_window_paces.sh [-r ROUNDS] [-s WxH] ONDULOR [ONDULOR...]" >&2
  exit 2
fi
programs=()
for p in "$@"; do programs+=("$(realpath "$p")"); done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ondulor-paces.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_CONFIG_HOME="$work/config"
ticks_per_second=$(getconf CLK_TCK)
oscillator="Space Down Down Enter wait:5 Enter"

# start PROGRAM PACE: the oscillator in a window at PACE (settings that also
# say the window started before, so that its keys are not shown).
start() {
  rm -rf "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME/ondulor"
  printf 'pace=%s\n' "$2" >"$XDG_CONFIG_HOME/ondulor/settings"
  : >"$work/err.txt"
  (cd "$work" && exec env ONDULOR_WINDOW_STATS=1 ONDULOR_WINDOW_SIZE="$size" "$1" --keys "$oscillator" \
    >"$work/out.txt" 2>>"$work/err.txt") &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --class '^ondulor$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$window" 2>/dev/null
}

stop() {
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure WHAT SECONDS: the CPU shares of the program and of the X server.
measure() {
  local app0 x0 app1 x1 rate
  : >"$work/err.txt"
  app0=$(ticks "$app_pid")
  x0=$(ticks "$xvfb_pid")
  sleep "$2"
  app1=$(ticks "$app_pid")
  x1=$(ticks "$xvfb_pid")
  rate=$(grep -a 'frames shown' "$work/err.txt" | tail -n1 | sed 's/^ondulor: window: //')
  awk -v a=$((app1 - app0)) -v x=$((x1 - x0)) -v hz="$ticks_per_second" -v s="$2" -v what="$1" -v rate="$rate" \
    'BEGIN { printf "%-30s program %5.1f %%  X server %5.1f %%  (%s)\n", what, 100 * a / hz / s, 100 * x / hz / s, rate }'
}

for round in $(seq "$rounds"); do
  for program in "${programs[@]}"; do
    echo "round $round: $program ($size)"
    start "$program" 60
    sleep 3
    measure "  running at 60 frames/s" 6
    stop
    start "$program" 480
    sleep 2.5
    measure "  running at 480 frames/s" 4
    # The run ends after about 7 s; the replay then starts from its first picture.
    sleep 3
    xdotool key F7
    sleep 2.5
    measure "  replay at 480 frames/s" 4
    stop
  done
done
