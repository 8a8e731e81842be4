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
if [ $# -lt 2 ]; then
  echo "usage: run_window_scale_tests.sh ONDULOR COMPARE_CAPTURE [LOOK_DIR]" >&2
  exit 2
fi
program=$(realpath "$1")
compare=$(realpath "$2")
look_dir=${3:+$(realpath "$3")}

work=$(mktemp -d "${TMPDIR:-/tmp}/ondulor-window-scale.XXXXXX")
# shellcheck source=xvfb_session.sh
. "$(dirname "$0")/xvfb_session.sh"
xvfb_start

paused="Space Down Down Down Enter wait:5 Enter wait:20 F1 wait:5"
(cd "$work" && "$program" --headless --keys "$paused snap:paused.png" >headless.txt 2>&1) ||
  fail "the headless run failed: $(cat "$work/headless.txt")"

for renderer in surface gpu; do
  dir="$work/$renderer"
  mkdir -p "$dir"
  start_in "$dir" "$dir/out" ONDULOR_WINDOW_RENDERER=$renderer ONDULOR_WINDOW_SIZE=700x400 -- --keys "$paused"
  app_pid=$started_pid
  window=$(window_of "$app_pid")
  if [ -z "$window" ]; then
    fail "$renderer: no window appeared: $(cat "$dir/out.err")"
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
done

if [ "$failures" -ne 0 ]; then
  echo "$failures window scale checks failed"
  exit 1
fi
echo "all window scale checks passed"
