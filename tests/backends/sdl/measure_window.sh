#!/usr/bin/env bash
# Measures the program in a real window under a virtual X server of its own:
# the CPU use of idle screens and of a running process at the default pace
# and at 60 frames/s (share of one core, the program's own process), and the
# frames shown per second of a run and of the title animation at several
# paces, also with the window unmapped (nothing drawn, the pace kept by the
# clock). The pace starts at its default: the settings are the script's own.
# Figures only, no verdicts: the tests never assert on timing.
#
#   measure_window.sh ONDULOR [SECONDS [WxH]]
#
# Without WxH the window has the program's own first size.
set -u
if [ $# -lt 1 ]; then
  echo "usage: measure_window.sh ONDULOR [SECONDS [WxH]]" >&2
  exit 2
fi
program=$(realpath "$1")
seconds=${2:-10}
size=${3:-}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ondulor-measure.XXXXXX")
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

start() {
  rm -rf "$XDG_CONFIG_HOME"
  # Settings that say the window has started before, so that the first
  # start's keys are not over the picture while it is measured.
  mkdir -p "$XDG_CONFIG_HOME/ondulor"
  printf 'pace=15\n' >"$XDG_CONFIG_HOME/ondulor/settings"
  (cd "$work" && exec env ONDULOR_WINDOW_STATS=1 ${size:+ONDULOR_WINDOW_SIZE=$size} "$program" "$@" \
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

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }

# cpu WHAT: the program's CPU share over the measuring time.
cpu() {
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v d=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v what="$1" \
    'BEGIN { printf "%-34s %5.1f %% of one core\n", what, 100 * d / hz / s }'
}

# rate WHAT: the last rate line the window wrote while the title animates.
rate() {
  : >"$work/err.txt"
  sleep "$seconds"
  printf "%-34s %s\n" "$1" "$(grep -a 'frames shown' "$work/err.txt" | tail -n1 | sed 's/^ondulor: window: //')"
}

start --keys "Space wait:5"
sleep 2
cpu "idle menu"
stop

start --keys "Space Enter wait:5"
sleep 2
cpu "idle dialog (process 1)"
stop

paused="Space Down Down Down Enter wait:5 Enter wait:20 F1 wait:5"
start --keys "$paused"
sleep 2
cpu "paused run (process 4)"
stop

start --keys "$paused F5 wait:5"
sleep 2
cpu "history view (process 4, paused)"
stop

# The oscillator (process 3) runs for minutes at these paces.
oscillator="Space Down Down Enter wait:5 Enter"
start --keys "$oscillator"
sleep 2
grep -a "drawing through" "$work/err.txt" | tail -n1 | sed 's/^ondulor: window: /window: /'
rate "running process 3, default pace"
cpu "running process 3, default pace"
xdotool key Prior Prior
sleep 1
rate "running process 3, PageUp twice"
cpu "running process 3, PageUp twice"
stop

start
sleep 1
rate "title animation, default pace"
cpu "title animation, default pace"
xdotool key Prior
rate "title animation, PageUp"
xdotool key Next Next
rate "title animation, PageDown"
xdotool key Prior
xdotool windowunmap --sync "$window"
rate "title animation, window unmapped"
cpu "title animation, window unmapped"
stop
