#!/usr/bin/env bash
# The window below the page's own size, under a virtual X server of its own:
# a 700 x 400 window letterboxes the picture to 533 x 400, narrower than the
# page, so it is scaled by area; with either way of drawing (our surface
# scaler, SDL's renderer) a paused run of process 4 must show at every pixel
# the area average of the headless snap under it, and its y-axis digits with
# them. The capture's grey levels are kept as look-*.png in LOOK_DIR when given.
#
#   run_window_scale_tests.sh ONDULOR COMPARE_CAPTURE [LOOK_DIR]
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xwd).
set -u
skip=77
for tool in Xvfb xdotool xwd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window scale tests skipped: $tool is not installed (apt-get install xvfb xdotool x11-apps)"
    exit $skip
  fi
done
if [ $# -lt 2 ]; then
  echo "usage: run_window_scale_tests.sh ONDULOR COMPARE_CAPTURE [LOOK_DIR]" >&2
  exit 2
fi
program=$(realpath "$1")
compare=$(realpath "$2")
look_dir=${3:+$(realpath "$3")}

work=$(mktemp -d "${TMPDIR:-/tmp}/ondulor-window-scale.XXXXXX")
xvfb_pid=""
app_pid=""
failures=0
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "$failures" -eq 0 ]; then rm -rf "$work"; else echo "files of the failed checks kept in $work"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if ! [ -s "$work/display" ]; then
  echo "window scale tests skipped: Xvfb did not start"
  exit $skip
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/ondulor"
printf 'pace=15\n' >"$XDG_CONFIG_HOME/ondulor/settings"  # started before: its keys are not shown
window_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

paused="Space Down Down Down Enter wait:5 Enter wait:20 F1 wait:5"
(cd "$work" && "$program" --headless --keys "$paused snap:paused.png" >headless.txt 2>&1) ||
  fail "the headless run failed: $(cat "$work/headless.txt")"

for renderer in surface gpu; do
  dir="$work/$renderer"
  mkdir -p "$dir"
  (cd "$dir" && exec env ONDULOR_WINDOW_SIZE=700x400 ONDULOR_WINDOW_RENDERER=$renderer \
    ASAN_OPTIONS="$window_asan_options" "$program" --keys "$paused" >out.txt 2>err.txt) &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --class '^ondulor$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "$renderer: no window appeared: $(cat "$dir/err.txt")"
  else
    shown=no
    for _ in $(seq 40); do
      if xwd -silent -id "$window" >"$dir/capture.xwd" 2>/dev/null &&
        "$compare" --area "$dir/capture.xwd" "$work/paused.png" "$dir/look.png" 2>"$dir/compare.txt"; then
        shown=yes
        break
      fi
      sleep 0.25
    done
    if [ $shown = yes ]; then
      pass "$renderer: the 700 x 400 window shows the paused run as the area average of the page"
    else
      fail "$renderer: the 700 x 400 window differs from the page's area average: $(cat "$dir/compare.txt")"
    fi
    [ -n "$look_dir" ] && cp "$dir/look.png" "$look_dir/look-$renderer.png"
  fi
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
done

if [ "$failures" -ne 0 ]; then
  echo "$failures window scale checks failed"
  exit 1
fi
echo "all window scale checks passed"
