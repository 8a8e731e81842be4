#!/usr/bin/env bash
# The files a student keeps from the window, whole or not there, in real
# windows under a virtual X server:
#  - killed (SIGKILL) while F8 writes a long run, at several moments of the
#    writing: no run-NNNN.gif that is not a whole GIF (only the partial name
#    may be left behind);
#  - two windows in one folder, the opens of one delayed (as on a slow
#    network home folder), each writing F12, F8 and a print job at the same
#    moment as the other: every file distinct and whole, none replaced, and
#    each window's message names its own file (a screenshot shows that
#    window's page, a GIF has that window's frames, a print job is that
#    window's print).
#
#   run_kept_file_windows.sh ONDULOR COMPARE_CAPTURE GIF_WHOLE SLOW_OPEN
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xwd).
set -u
if [ $# -lt 4 ]; then
  echo "usage: run_kept_file_windows.sh ONDULOR COMPARE_CAPTURE GIF_WHOLE SLOW_OPEN" >&2
  exit 2
fi
program=$(realpath "$1")
compare=$(realpath "$2")
gif_whole=$(realpath "$3")
slow_open=$(realpath "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/ondulor-kept.XXXXXX")
# shellcheck source=xvfb_session.sh
. "$(dirname "$0")/xvfb_session.sh"
xvfb_start

# wait_for COMMAND... : true once the command succeeds (every 10 ms, up to 10 s).
wait_for() {
  for _ in $(seq 1000); do "$@" && return 0; sleep 0.01; done
  return 1
}
has_files() { compgen -G "$1" >/dev/null; }

# headless DIR KEYS: the page the keys end on as DIR/page.png, and what F3
# prints there as DIR/printout/job-0001.prn.
headless() {
  mkdir -p "$1"
  (cd "$1" && "$program" --headless --keys "$2 snap:page.png F3 wait:1" >headless.txt 2>&1)
}

# --- SIGKILL while F8 writes: no final name on an incomplete GIF. ---
long_run="Space Down Down Down Down Down Enter Enter wait:2000 F1"
headless "$work/long" "$long_run"
killed_while_writing=0
for delay in 0 0.08 0.16 0.24 0.32; do
  dir="$work/kill-$delay"
  mkdir "$dir"
  start_in "$dir" "$work/kill-$delay" -- --keys "$long_run"
  pid=$started_pid
  window=$(window_of "$pid")
  if [ -z "$window" ] || ! shows "$window" "$work/long/page.png" "$work/kill-$delay" 80; then
    fail "F8 killed after $delay s: the run did not come to its pause"
    kill -9 "$pid" 2>/dev/null
    continue
  fi
  press "$window" F8
  if ! wait_for has_files "$dir/run-*.gif.part"; then
    fail "F8 killed after $delay s: no partial GIF appeared: $(ls "$dir")"
    kill -9 "$pid"
    continue
  fi
  sleep "$delay"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  has_files "$dir/run-*.gif.part" && ! has_files "$dir/run-*.gif" && killed_while_writing=$((killed_while_writing + 1))
  cut=""
  for gif in "$dir"/run-*.gif; do
    [ -e "$gif" ] || continue
    "$gif_whole" "$gif" >/dev/null 2>&1 || cut="$cut $(basename "$gif")"
  done
  if [ -z "$cut" ]; then
    pass "F8 killed after $delay s: no run-NNNN.gif that is not whole (left: $(ls "$dir" | tr '\n' ' '))"
  else
    fail "F8 killed after $delay s: incomplete GIFs under final names:$cut"
  fi
done
if [ "$killed_while_writing" -gt 0 ]; then
  pass "F8: $killed_while_writing of the kills came while the GIF was being written"
else
  fail "F8: no kill came while the GIF was being written (each was written before it)"
fi

# --- Two windows in one folder, one slow to open its files. ---
# Each its own screen and run: free movement paused at frame 30 (slow), the
# rectangular barrier paused at frame 40.
keys_slow="Space Enter Enter wait:30 F1"
keys_fast="Space Down Down Down Enter Enter wait:40 F1"
headless "$work/ref-slow" "$keys_slow"
headless "$work/ref-fast" "$keys_fast"
shared="$work/shared"
mkdir "$shared"
# At 30 frames/s every frame of a run is an image of its GIF, so that a GIF
# shows by its images whose run it holds.
printf 'pace=30\n' >"$XDG_CONFIG_HOME/ondulor/settings"
# Under the sanitizers the shim stands before their runtime in the preload
# list, which they refuse unless told that the order is meant.
start_in "$shared" "$work/slow" LD_PRELOAD="$slow_open" ASAN_OPTIONS="$window_asan_options:verify_asan_link_order=0" \
  -- --keys "$keys_slow"
pid_slow=$started_pid
window_slow=$(window_of "$pid_slow")
start_in "$shared" "$work/fast" -- --keys "$keys_fast"
pid_fast=$started_pid
window_fast=$(window_of "$pid_fast")
if [ -z "$window_slow" ] || [ -z "$window_fast" ]; then
  fail "shared folder: the two windows did not both appear: $(cat "$work/slow.err" "$work/fast.err")"
else
  # Side by side, so that each can be seen whole.
  xdotool windowmove "$window_slow" 0 0 windowmove "$window_fast" 320 240 2>/dev/null
  sleep 2
  # title_names WINDOW PATTERN OUT: waits (up to 30 s) for a title naming a file
  # by PATTERN (an extended regular expression with one group); the file to OUT.
  title_names() {
    local title
    for _ in $(seq 300); do
      title=$(xdotool getwindowname "$1" 2>/dev/null)
      if [[ "$title" =~ $2 ]]; then
        printf '%s\n' "${BASH_REMATCH[@]:1}" >"$3"
        return 0
      fi
      sleep 0.1
    done
    echo "last title: $title" >"$3"
    return 1
  }
  # both KEYS PATTERN WHAT: the slow window first, the fast one while the slow
  # one still waits for its open; each names its file in WHAT-slow / WHAT-fast.
  both() {
    # shellcheck disable=SC2086 # KEYS are words
    press "$window_slow" $1
    # shellcheck disable=SC2086
    press "$window_fast" $1
    title_names "$window_fast" "$2" "$work/$3-fast" &
    local waiting=$!
    title_names "$window_slow" "$2" "$work/$3-slow" || fail "shared folder: the slow window never named its $3: $(cat "$work/$3-slow")"
    wait "$waiting" || fail "shared folder: the fast window never named its $3: $(cat "$work/$3-fast")"
  }
  both F12 '(screenshot-[0-9]{4}\.png) written' screenshot
  both F8 '(run-[0-9]{4}\.gif) written \(([0-9]+) frames\)' recording
  # The first print asks for the type of printer: Enter takes the one shown.
  both "F3 Return" '(printout/job-[0-9]{4}\.prn) written' print
  sleep 0.5

  # named WHAT WHO: the file WHO's message named for WHAT (its first line).
  named() { head -n1 "$work/$1-$2"; }
  distinct() { [ -n "$(named "$1" slow)" ] && [ "$(named "$1" slow)" != "$(named "$1" fast)" ]; }
  for what in screenshot recording print; do
    if distinct "$what"; then
      pass "shared folder: each window names a $what of its own ($(named "$what" slow), $(named "$what" fast))"
    else
      fail "shared folder: the windows name the ${what}s '$(named "$what" slow)' and '$(named "$what" fast)'"
    fi
  done
  for who in slow fast; do
    shot="$shared/$(named screenshot "$who")"
    if "$compare" --screenshot "$shot" "$work/ref-$who/page.png" 2>"$work/$who-shot.compare"; then
      pass "shared folder: $(named screenshot "$who") is the $who window's page, whole"
    else
      fail "shared folder: $(named screenshot "$who") is not the $who window's page: $(cat "$work/$who-shot.compare")"
    fi
    gif="$shared/$(named recording "$who")"
    frames=$(sed -n 2p "$work/recording-$who")
    images=$("$gif_whole" "$gif" 2>&1)
    if [ "$images" = "images $frames" ]; then
      pass "shared folder: $(named recording "$who") is whole and holds the $who window's $frames frames"
    else
      fail "shared folder: $(named recording "$who"), said to hold $frames frames: $images"
    fi
    job="$shared/$(named print "$who")"
    if cmp -s "$job" "$work/ref-$who/printout/job-0001.prn" && [ -s "${job%.prn}.png" ]; then
      pass "shared folder: $(named print "$who") is the $who window's print, with its preview"
    else
      fail "shared folder: $(named print "$who") is not the $who window's print (or has no preview)"
    fi
  done
  # Nothing replaced, nothing partial: exactly the six files and two previews.
  kept=$(cd "$shared" && find . -type f | sort | tr '\n' ' ')
  if [ "$(cd "$shared" && find . -type f | wc -l)" -eq 8 ] && ! has_files "$shared/*.part" &&
    ! has_files "$shared/printout/*.part"; then
    pass "shared folder: two of each, none replaced, none partial: $kept"
  else
    fail "shared folder: the folder holds $kept"
  fi
  end_with_esc "$pid_slow" "$window_slow"
  [ "$ended_status" -eq 0 ] || fail "shared folder: the slow window ended with status $ended_status"
  end_with_esc "$pid_fast" "$window_fast"
  [ "$ended_status" -eq 0 ] || fail "shared folder: the fast window ended with status $ended_status"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures kept-file window checks failed"
  exit 1
fi
echo "all kept-file window checks passed"
exit 0
