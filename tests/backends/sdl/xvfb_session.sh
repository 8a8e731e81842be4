# Sourced by the window tests that run programs under a virtual X server of
# their own: starts the server, and gives helpers to start a window, wait for
# its picture and end it. The sourcing script sets `work` (its scratch folder)
# and `compare` (compare_capture) first, and calls xvfb_start.
#
# Status 77 (skipped) when Xvfb, xdotool or xwd are missing.

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

xvfb_pid=""
# Every window started, by its process id, so that the end can stop what is left.
window_pids=()
xvfb_cleanup() {
  local pid
  for pid in "${window_pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "$failures" -eq 0 ]; then rm -rf "$work"; else echo "files of the failed checks kept in $work"; fi
}

xvfb_start() {
  local tool
  for tool in Xvfb xdotool xwd; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "window tests skipped: $tool is not installed (apt-get install xvfb xdotool x11-apps)"
      exit 77
    fi
  done
  trap xvfb_cleanup EXIT
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  if ! [ -s "$work/display" ]; then
    echo "window tests skipped: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 77
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # Settings that say the window has started before, so that the first
  # start's keys never stand over a picture, at the fastest pace.
  export XDG_CONFIG_HOME="$work/config"
  mkdir -p "$XDG_CONFIG_HOME/ondulor"
  printf 'pace=480\n' >"$XDG_CONFIG_HOME/ondulor/settings"
  # The display libraries keep allocations to the end (see run_window_tests.sh).
  window_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# window_of PID: the window of that program (by its process id, so that two
# windows side by side are told apart), waited for up to 10 s; empty if none.
window_of() {
  local pid=$1 found=""
  for _ in $(seq 100); do
    found=$(xdotool search --all --onlyvisible --pid "$pid" --class '^ondulor$' 2>/dev/null | head -n1)
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$found"
}

# start_in DIR OUT [ENV=VALUE...] -- ARGS...: starts the program in DIR, its
# console into OUT.txt and OUT.err; sets started_pid.
start_in() {
  local dir=$1 out=$2
  shift 2
  local environment=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do environment+=("$1"); shift; done
  shift
  (cd "$dir" && exec env ONDULOR_WINDOW_SIZE=1280x960 ASAN_OPTIONS="$window_asan_options" "${environment[@]}" \
    "$program" "$@" >"$out.txt" 2>"$out.err") &
  started_pid=$!
  window_pids+=("$started_pid")
}

# shows WINDOW PAGE OUT [TRIES]: true once the window shows exactly PAGE (a
# capture every 0.25 s, TRIES times, default 40); the capture goes to OUT.xwd.
shows() {
  local window=$1 page=$2 out=$3 tries=${4:-40}
  for _ in $(seq "$tries"); do
    if xwd -silent -id "$window" >"$out.xwd" 2>/dev/null &&
      "$compare" "$out.xwd" "$page" "$out-seen.png" 2>"$out.compare"; then
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# press WINDOW KEY...: gives the window the keyboard's focus and types the
# keys (real key events: a window ignores events sent to it by others).
press() {
  local window=$1
  shift
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
  xdotool key "$@" 2>/dev/null
}

# end_with_esc PID WINDOW: presses Esc in the window until the program ends
# (up to 6 s, then it is killed); sets ended_status to its exit status.
end_with_esc() {
  local pid=$1 window=$2
  for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || break
    press "$window" Escape
    sleep 0.3
  done
  kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
  wait "$pid"
  ended_status=$?
}
