#!/usr/bin/env bash
# The program in a real window, under a virtual X server of its own:
#  - for each still screen below, the window (brought there by a key script,
#    then left to the real keyboard) must show exactly the page that a
#    headless run of the same script snaps;
#  - real keys typed with xdotool drive it: title, menu, Esc to the end, with
#    status 0; the window's own keys (PageUp, PageDown, F12) never reach the
#    program; the pace shows in the title; the first start and F10 show the
#    window's own keys; Tab shows the numbers panel beside the plot and hides
#    it again; F12 writes the page shown at
#    1280 x 960 by the window's own scaling rule, without the message shown
#    over the picture; F11 fills the screen without a window manager (or says
#    that it needs one);
#  - the pace chosen is the pace of the next start; a damaged settings file
#    is said once and ignored;
#  - a replay of a finished run shows its first, second and tenth pictures
#    exactly as headless snaps of them, with the replay's mark (the frame,
#    "paused") over the key line; a key of the program says how to leave the
#    replay, and Esc gives back the screen as it was; F7
#    while a run runs asks to pause first; F8 writes the run as a GIF; a
#    print job says where it went;
#  - a click on a menu entry chooses it as the pointer token does;
#  - under a window manager (openbox, where installed), F11 full screen and
#    back, and minimising and restoring, keep the picture exact;
#  - closing the window ends it cleanly from the title, a dialog, a run and
#    a view, and so do SIGTERM and SIGHUP (with 128 + the signal's number),
#    finishing the --record and --trace files.
#
#   run_window_tests.sh ONDULOR COMPARE_CAPTURE [SEND_CLOSE]
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xwd).
set -u

# One still screen a line: its name and the key script that brings the
# program there. To test another screen, add its line.
screens=(
  "menu|Space wait:5"
  "dialog|Space Enter wait:5"
  "process4-paused|Space Down Down Down Enter wait:5 Enter wait:20 F1 wait:5"
  "process4-history|Space Down Down Down Enter wait:5 Enter wait:20 F1 wait:5 F5 wait:5"
)

# Window sizes the captures are read back from: one of exactly the 4:3
# shape, one letterboxed; the screens take them in turn.
sizes=(1280x960 1200x960)

skip=77
for tool in Xvfb xdotool xwd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window tests skipped: $tool is not installed (apt-get install xvfb xdotool x11-apps)"
    exit $skip
  fi
done
if [ $# -lt 2 ]; then
  echo "usage: run_window_tests.sh ONDULOR COMPARE_CAPTURE [SEND_CLOSE]" >&2
  exit 2
fi
# Absolute paths: every run happens in a directory of its own.
program=$(realpath "$1")
# The program's data files (its screen font draws the replay's mark).
data_dir="$(dirname "$program")/data"
compare=$(realpath "$2")
send_close=${3:+$(realpath "$3")}

work=$(mktemp -d "${TMPDIR:-/tmp}/ondulor-window.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "$failures" -eq 0 ]; then rm -rf "$work"; else echo "files of the failed checks kept in $work"; fi
}
failures=0
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# A display number of its own: the server picks a free one and tells it.
# -noreset: the server stays as it is between one program's end and the next start.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if ! [ -s "$work/display" ]; then
  echo "window tests skipped: Xvfb did not start"
  cat "$work/xvfb.log"
  exit $skip
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# The window keeps its pace in the user's settings: here, in a folder of the test's own.
export XDG_CONFIG_HOME="$work/config"

# In a sanitizer build the display libraries (D-Bus, the GL driver) keep
# allocations to the end, which the leak checker would count against the
# program; its own code is leak-checked by the headless tests.
window_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# start_window DIR SIZE [ARGS...]: starts the program in DIR, sets app_pid and window.
start_window() {
  local dir=$1 size=$2
  shift 2
  (cd "$dir" && exec env ONDULOR_WINDOW_SIZE="$size" ASAN_OPTIONS="$window_asan_options" "$program" "$@" \
    >"$dir/out.txt" 2>"$dir/err.txt") &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    # By its class: xdotool cannot match a name that is not ASCII (the
    # first start's title already names the window's keys after a dash).
    window=$(xdotool search --onlyvisible --class '^ondulor$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "$dir: no window appeared"
    cat "$dir/err.txt"
    return 1
  fi
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  return 0
}

# matches DIR PAGE: waits (up to 10 s) until the window shows exactly PAGE.
matches() {
  local dir=$1 page=$2
  for _ in $(seq 40); do
    if xwd -silent -id "$window" >"$dir/capture.xwd" 2>/dev/null &&
      "$compare" "$dir/capture.xwd" "$page" "$dir/window.png" 2>"$dir/compare.txt"; then
      return 0
    fi
    sleep 0.25
  done
  cat "$dir/compare.txt"
  return 1
}

# matches_panel DIR PAGE LINES: waits (up to 10 s) until the window shows
# PAGE with the numbers panel of LINES lines beside the plot.
matches_panel() {
  local dir=$1 page=$2 lines=$3
  for _ in $(seq 40); do
    if xwd -silent -id "$window" >"$dir/capture.xwd" 2>/dev/null &&
      "$compare" --panel "$lines" "$dir/capture.xwd" "$page" "$dir/window.png" 2>"$dir/compare.txt"; then
      return 0
    fi
    sleep 0.25
  done
  cat "$dir/compare.txt"
  return 1
}

# matches_replay DIR PAGE FRAME LAST: waits (up to 10 s) until the window shows
# PAGE as a paused replay shows it at FRAME of 0 … LAST, with its mark.
matches_replay() {
  local dir=$1 page=$2 frame=$3 last=$4
  for _ in $(seq 40); do
    if xwd -silent -id "$window" >"$dir/capture.xwd" 2>/dev/null &&
      "$compare" --replay-mark "$data_dir" "$frame" "$last" paused "$dir/capture.xwd" "$page" "$dir/window.png" \
        2>"$dir/compare.txt"; then
      return 0
    fi
    sleep 0.25
  done
  cat "$dir/compare.txt"
  return 1
}

# finish DIR WHAT: presses Esc until the program ends; checks status 0 and the exit line.
finish() {
  local dir=$1 what=$2 status
  for _ in $(seq 20); do
    kill -0 "$app_pid" 2>/dev/null || break
    xdotool key Escape
    sleep 0.3
  done
  ends_cleanly "$dir" "$what"
}

# ends_cleanly DIR WHAT: waits for the program; status 0 and the exit line.
# ends_cleanly DIR WHAT [STATUS]: the program ends by itself with STATUS
# (default 0) and its closing line.
ends_cleanly() {
  local dir=$1 what=$2 expected=${3:-0} status
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "$what: the program did not end"
    kill "$app_pid"
  fi
  wait "$app_pid"
  status=$?
  app_pid=""
  if [ "$status" -eq "$expected" ] && grep -qx "Stop - Program terminated." "$dir/out.txt"; then
    pass "$what: the program ends with status $expected"
  else
    fail "$what: status $status, output: $(cat "$dir/out.txt" "$dir/err.txt")"
  fi
}

# The title while the window shows its own keys.
keys_title="Ondulor — keys: PageUp/PageDown pace, F7 replay, F8 run-NNNN.gif, F10 keys, F11 full screen, F12 screenshot, Tab numbers"

title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }

# wait_title TEXT: waits (up to 5 s) for the window title.
wait_title() {
  for _ in $(seq 50); do title_is "$1" && return 0; sleep 0.1; done
  return 1
}

# --- Each still screen: the window shows exactly the headless snap. ---
n=0
for entry in "${screens[@]}"; do
  name=${entry%%|*}
  keys=${entry#*|}
  size=${sizes[$((n % ${#sizes[@]}))]}
  n=$((n + 1))
  dir="$work/$name"
  mkdir -p "$dir"
  if ! (cd "$dir" && "$program" --headless --keys "$keys snap:headless.png" >headless.txt 2>&1); then
    fail "$name: the headless run failed: $(cat "$dir/headless.txt")"
    continue
  fi
  start_window "$dir" "$size" --keys "$keys" || continue
  if matches "$dir" "$dir/headless.png"; then
    pass "$name: the $size window shows exactly the headless page"
  else
    fail "$name: the $size window differs from the headless page"
  fi
  finish "$dir" "$name"
done

# --- Tab shows the numbers panel beside the plot, never in the page, and hides it again. ---
dir="$work/numbers"
mkdir -p "$dir"
keys="Space Down Down Down Enter wait:5 Enter wait:20 F1 wait:5"
(cd "$dir" && "$program" --headless --keys "$keys snap:paused.png" >headless.txt 2>&1)
if start_window "$dir" 1280x960 --keys "$keys"; then
  if matches "$dir" "$dir/paused.png"; then
    xdotool key Tab
    # Process 4: the frame, time, place, momentum, energy, norm, R, T, inside and grid in 16 lines.
    if matches_panel "$dir" "$dir/paused.png" 16; then
      pass "numbers: Tab shows the panel over the strip beside the plot, the page unchanged around it"
    else
      fail "numbers: after Tab the window does not show the page with the panel beside the plot"
    fi
    xdotool key Tab
    if matches "$dir" "$dir/paused.png"; then pass "numbers: Tab again hides it"; else fail "numbers: a second Tab leaves the panel"; fi
  else
    fail "numbers: the paused run differs from the headless page"
  fi
  finish "$dir" "numbers"
fi

# --- Real keys from the title on; the window's own keys stay with the window. ---
dir="$work/typed"
mkdir -p "$dir"
(cd "$dir" && "$program" --headless --keys "Space Down Down wait:3 snap:menu3.png" >headless.txt 2>&1)
if start_window "$dir" 1280x960; then
  sleep 1
  xdotool key space
  sleep 0.5
  xdotool key Down Down
  if matches "$dir" "$dir/menu3.png"; then
    pass "typed: Space leaves the title, Down Down highlights item 3"
  else
    fail "typed: the menu after Space Down Down differs from the headless page"
  fi

  xdotool key Prior
  if wait_title "Ondulor — 30 frames/s"; then pass "typed: PageUp shows the new pace in the title"; else fail "typed: title after PageUp is '$(xdotool getwindowname "$window")'"; fi
  # The message is over the picture now; a screenshot never holds it.
  xdotool key F12
  xdotool key Next Next
  if wait_title "Ondulor — 8 frames/s"; then pass "typed: PageDown slows the pace"; else fail "typed: title after PageDown is '$(xdotool getwindowname "$window")'"; fi
  xdotool key Prior
  if wait_title "Ondulor"; then pass "typed: the plain title comes back"; else fail "typed: the title stays '$(xdotool getwindowname "$window")'"; fi
  if matches "$dir" "$dir/menu3.png"; then
    pass "typed: the pace keys never reach the menu"
  else
    fail "typed: the menu changed after the pace keys"
  fi
  if grep -qx "pace=15" "$XDG_CONFIG_HOME/ondulor/settings" 2>/dev/null; then
    pass "typed: the pace chosen is kept in the settings"
  else
    fail "typed: settings file: $(cat "$XDG_CONFIG_HOME/ondulor/settings" 2>&1)"
  fi

  xwd -silent -id "$window" >"$dir/shown.xwd"
  if [ -f "$dir/screenshot-0001.png" ] &&
    "$compare" --screenshot "$dir/screenshot-0001.png" "$dir/menu3.png" "$dir/shown.xwd" 2>"$dir/compare.txt"; then
    pass "typed: F12 writes the page at 1280 x 960 by the window's rule, without the message, as the window shows it"
  else
    fail "typed: F12 screenshot missing or different: $(cat "$dir/compare.txt")"
  fi
  xdotool key F12
  if wait_title "Ondulor — screenshot-0002.png written" && [ -f "$dir/screenshot-0002.png" ]; then
    pass "typed: a second F12 takes the next number"
  else
    fail "typed: the second screenshot is missing"
  fi
  xdotool key F10
  if wait_title "$keys_title"; then pass "typed: F10 shows the window's own keys"; else fail "typed: after F10 the title is '$(xdotool getwindowname "$window")'"; fi
  xdotool key F10
  if matches "$dir" "$dir/menu3.png"; then
    pass "typed: F12 and F10 never reach the menu"
  else
    fail "typed: the menu changed after F12"
  fi

  # No window manager runs here: F11 must fill the screen by itself, or say that it cannot.
  geometry() { xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' | cut -d= -f2 | paste -sd x; }
  # wait_geometry WxH: waits (up to 5 s) for the window's size.
  wait_geometry() {
    for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
    return 1
  }
  xdotool key F11
  if wait_geometry 1600x1200 && matches "$dir" "$dir/menu3.png"; then
    pass "typed: F11 without a window manager fills the screen with exactly the page"
  elif wait_title "Ondulor — full screen needs a window manager"; then
    pass "typed: F11 without a window manager says that it needs one"
  else
    fail "typed: after F11 without a window manager the window is $(geometry), titled '$(xdotool getwindowname "$window")'"
  fi
  xdotool key F11
  if wait_geometry 1280x960 && matches "$dir" "$dir/menu3.png"; then
    pass "typed: F11 again gives the window back"
  else
    fail "typed: after the second F11 the window is $(geometry) or differs from the page"
  fi
  finish "$dir" "typed"
fi

# --- The pace chosen is the pace of the next start; a damaged settings file is ignored. ---
dir="$work/pace"
mkdir -p "$dir"
run_start="Space Enter wait:5 Enter wait:5 F1 wait:5"
if XDG_CONFIG_HOME="$dir/config" start_window "$dir" 960x720; then
  if wait_title "$keys_title"; then
    pass "pace: the first start shows the window's own keys"
  else
    fail "pace: at the first start the title is '$(xdotool getwindowname "$window")'"
  fi
  sleep 1
  xdotool key Prior Prior
  wait_title "Ondulor — 60 frames/s" || fail "pace: title after PageUp twice is '$(xdotool getwindowname "$window")'"
  finish "$dir" "pace, first start"
fi
if XDG_CONFIG_HOME="$dir/config" start_window "$dir" 960x720 --keys "$run_start"; then
  if wait_title "Ondulor — 60 frames/s"; then
    pass "pace: the next start runs at the pace chosen before"
  else
    fail "pace: at the next start the run says '$(xdotool getwindowname "$window")'"
  fi
  finish "$dir" "pace, second start"
fi
printf 'pace=fast\n' >"$dir/config/ondulor/settings"
if XDG_CONFIG_HOME="$dir/config" start_window "$dir" 960x720 --keys "$run_start"; then
  # The complaint is a console line, on standard output like the program's others.
  if wait_title "Ondulor — 15 frames/s" && [ "$(grep -c "settings ignored" "$dir/out.txt")" -eq 1 ]; then
    pass "pace: a damaged settings file is said once and the default pace holds"
  else
    fail "pace: with a damaged file the title is '$(xdotool getwindowname "$window")', console: $(cat "$dir/out.txt" "$dir/err.txt")"
  fi
  finish "$dir" "pace, damaged settings"
fi

# --- Replay: the finished run from its first picture, step by step, then the
# screen as it was; and the run saved as a GIF. ---
dir="$work/replay"
mkdir -p "$dir/config/ondulor"
printf 'pace=60\n' >"$dir/config/ondulor/settings"
run4="Space Down Down Down Enter wait:5 Enter"
(cd "$dir" && "$program" --headless --keys "Space Down Down Down Enter wait:5 snap:dialog.png Enter snap:f0.png wait:1 snap:first.png wait:1 snap:second.png wait:9 snap:tenth.png wait:300 snap:end.png" >headless.txt 2>&1)
if XDG_CONFIG_HOME="$dir/config" start_window "$dir" 1280x960 --keys "$run4"; then
  if matches "$dir" "$dir/end.png"; then pass "replay: process 4 has run to its end"; else fail "replay: process 4 did not end as headless"; fi
  xdotool key F8
  if wait_title "Ondulor — run-0001.gif written (66 frames)" && [ "$(head -c 6 "$dir/run-0001.gif")" = "GIF89a" ]; then
    pass "replay: F8 writes the run as run-0001.gif"
  else
    fail "replay: after F8 the title is '$(xdotool getwindowname "$window")'"
  fi
  # Whatever the replay has played meanwhile, Left steps back to the first picture.
  xdotool key F7 space
  for _ in $(seq 12); do xdotool key Left; done
  if matches_replay "$dir" "$dir/first.png" 0 65; then
    pass "replay: F7, paused at the first picture, shows the run's first frame under the mark 'frame 0 of 65 paused'"
  else
    fail "replay: the first picture of the replay differs from the run's first frame with its mark"
  fi
  xdotool key Right
  if matches_replay "$dir" "$dir/second.png" 1 65; then pass "replay: Right steps to the second frame"; else fail "replay: Right does not show the second frame"; fi
  for _ in $(seq 9); do xdotool key Right; done
  if matches_replay "$dir" "$dir/tenth.png" 10 65; then
    pass "replay: paused at frame 10 it shows that frame and its mark 'frame 10 of 65 paused'"
  else
    fail "replay: paused at frame 10 the window differs from the frame with its mark"
  fi
  xdotool key F5
  if wait_title "Ondulor — this is a replay: F7 or Esc goes back to the program"; then
    pass "replay: F5 during a replay says how to leave it"
  else
    fail "replay: after F5 during a replay the title is '$(xdotool getwindowname "$window")'"
  fi
  xdotool key Escape
  if matches "$dir" "$dir/end.png"; then
    pass "replay: Esc gives back the screen exactly as it was"
  else
    fail "replay: after Esc the screen differs from before F7"
  fi
  # A print job says where it went.
  xdotool key F3
  sleep 0.5
  xdotool key Return
  if wait_title "Ondulor — printout/job-0001.prn written" && [ -f "$dir/printout/job-0001.prn" ]; then
    pass "replay: a print job written says its file in a message"
  else
    fail "replay: after printing the title is '$(xdotool getwindowname "$window")'"
  fi
  xdotool key Escape
  if matches "$dir" "$dir/dialog.png"; then
    pass "replay: the program goes on: Esc leads to the dialog"
  else
    fail "replay: Esc after the replay does not lead to the dialog"
  fi
  finish "$dir" "replay"
fi
if XDG_CONFIG_HOME="$dir/config" start_window "$dir" 960x720 --keys "Space Down Down Enter wait:5 Enter"; then
  sleep 1
  xdotool key F7
  if wait_title "Ondulor — pause first (F1), then F7 replays the run"; then
    pass "replay: F7 while a run runs asks to pause first"
  else
    fail "replay: F7 while running gives the title '$(xdotool getwindowname "$window")'"
  fi
  finish "$dir" "replay while running"
fi

# --- A click on a menu entry chooses it, as the pointer token of a script does. ---
dir="$work/click"
mkdir -p "$dir"
(cd "$dir" && "$program" --headless --keys "Space wait:5 point:209,258 wait:5 snap:dialog4.png" >headless.txt 2>&1)
if start_window "$dir" 1280x960 --keys "Space wait:5"; then
  sleep 1
  # Page pixel (209, 258) is window pixel (419, 709) at 1280 x 960.
  xdotool mousemove --window "$window" 419 709 click 1
  if matches "$dir" "$dir/dialog4.png"; then
    pass "click: a click on menu entry 4 opens its dialog, as point:209,258 does"
  else
    fail "click: after a click on menu entry 4 the window differs from the headless dialog"
  fi
  finish "$dir" "click"
fi

# --- Under a window manager (where openbox is installed): full screen with
# F11 and back, minimised and restored, the picture exact each time. ---
if command -v openbox >/dev/null 2>&1; then
  dir="$work/wm"
  mkdir -p "$dir"
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 1
  (cd "$dir" && "$program" --headless --keys "Space wait:5 snap:menu.png" >headless.txt 2>&1)
  if start_window "$dir" 960x720 --keys "Space wait:5"; then
    geometry() { xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' | cut -d= -f2 | paste -sd x; }
    # wait_geometry WxH: waits (up to 5 s) for the window's size.
    wait_geometry() {
      for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
      return 1
    }
    matches "$dir" "$dir/menu.png" || fail "wm: the menu differs before F11"
    xdotool key F11
    if wait_geometry 1600x1200 && matches "$dir" "$dir/menu.png"; then
      pass "wm: F11 fills the screen with exactly the page"
    else
      fail "wm: after F11 the window is $(geometry) or differs from the page"
    fi
    xdotool key F11
    if wait_geometry 960x720 && matches "$dir" "$dir/menu.png"; then
      pass "wm: F11 again gives the window back"
    else
      fail "wm: after the second F11 the window is $(geometry) or differs from the page"
    fi
    xdotool windowminimize --sync "$window"
    sleep 0.5
    xdotool windowactivate --sync "$window" 2>/dev/null
    if matches "$dir" "$dir/menu.png"; then
      pass "wm: minimised and restored, the window shows the page"
    else
      fail "wm: after minimising and restoring the window differs from the page"
    fi
    finish "$dir" "wm"
  fi
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
else
  echo "not checked: full screen and minimising (no window manager; apt-get install openbox)"
fi

# --- Closing the window from any screen, and SIGTERM, end the program cleanly. ---
close_screens=(
  "title|"
  "dialog|Space Enter wait:5"
  "run|Space Down Down Down Down Enter wait:5 Enter"
  "history|Space Down Down Down Enter wait:5 Enter wait:20 F1 wait:5 F5 wait:5"
)
if [ -n "$send_close" ]; then
  for entry in "${close_screens[@]}"; do
    name=${entry%%|*}
    keys=${entry#*|}
    dir="$work/close-$name"
    mkdir -p "$dir"
    if [ -n "$keys" ]; then set -- --keys "$keys"; else set --; fi
    if start_window "$dir" 960x720 "$@"; then
      sleep 1
      "$send_close" "$window"
      ends_cleanly "$dir" "close button in the $name screen"
    fi
  done
fi
for signal in TERM:143 HUP:129; do
  dir="$work/signal-${signal%%:*}"
  mkdir -p "$dir"
  if start_window "$dir" 960x720 --record run.gif --trace run.csv --keys "Space Down Down Down Down Enter wait:5 Enter"; then
    sleep 1
    kill -"${signal%%:*}" "$app_pid"
    ends_cleanly "$dir" "SIG${signal%%:*} during a run" "${signal#*:}"
    if [ -s "$dir/run.gif" ] && [ -s "$dir/run.csv" ] && ! ls "$dir"/*.part >/dev/null 2>&1; then
      pass "SIG${signal%%:*} during a run: the recording and the trace are finished under their names"
    else
      fail "SIG${signal%%:*} during a run: files left: $(ls "$dir")"
    fi
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures window checks failed"
  exit 1
fi
echo "all window checks passed"
exit 0
