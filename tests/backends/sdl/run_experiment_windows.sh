#!/usr/bin/env bash
# The guide's experiments as a teacher runs them, each in a real window under
# a virtual X server: the script typed into the window must end on the screen
# of its last snap: picture (exactly, as compare_capture reads a window back
# into page pixels), stay there, and leave nothing in the folder the program
# ran in (a window's snap: writes no file). The scripts' own pace: tokens
# become pace:max and the settings say 480 frames/s, because the picture a
# script ends on does not depend on the pace; the time each takes is printed
# (a figure, not a check).
#
#   run_experiment_windows.sh ONDULOR COMPARE_CAPTURE EXPERIMENTS_DIR [NAME...]
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xwd).
set -u
if [ $# -lt 3 ]; then
  echo "usage: run_experiment_windows.sh ONDULOR COMPARE_CAPTURE EXPERIMENTS_DIR [NAME...]" >&2
  exit 2
fi
program=$(realpath "$1")
compare=$(realpath "$2")
experiments=$(realpath "$3")
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/ondulor-experiments.XXXXXX")
# shellcheck source=xvfb_session.sh
. "$(dirname "$0")/xvfb_session.sh"
xvfb_start

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for keys in "$experiments"/*.keys; do names+=("$(basename "$keys" .keys)"); done
fi

# --- A script's pace: the window follows it, says it, and keeps the student's. ---
run="$work/run-pace"
mkdir "$run"
start_in "$run" "$work/pace" -- --keys "Space pace:60 wait:5"
window=$(window_of "$started_pid")
if [ -n "$window" ]; then
  title=""
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$window")
    [ "$title" = "Ondulor — 60 frames/s" ] && break
    sleep 0.1
  done
  if [ "$title" = "Ondulor — 60 frames/s" ] && grep -qx "pace=480" "$XDG_CONFIG_HOME/ondulor/settings"; then
    pass "pace: pace:60 in a script sets the window's pace and says it, the settings keep 480"
  else
    fail "pace: after pace:60 the title is '$title', the settings: $(cat "$XDG_CONFIG_HOME/ondulor/settings")"
  fi
  end_with_esc "$started_pid" "$window"
else
  fail "pace: no window appeared: $(cat "$work/pace.err")"
fi

milliseconds() { echo $(($(date +%s%N) / 1000000)); }
# seconds_since FROM TO: the milliseconds between them as seconds, "12.345".
seconds_since() { printf '%d.%03d' $((($2 - $1) / 1000)) $((($2 - $1) % 1000)); }

# How long a script may take to reach its end at 480 frames/s: the decay's
# 8000 frames take about 17 s; everything else a few seconds.
end_tries=360
started_all=$(milliseconds)
for name in "${names[@]}"; do
  keys="$experiments/$name.keys"
  last=$(tr -s ' \t\n' '\n' <"$keys" | grep '^snap:' | tail -n1)
  picture="$experiments/pictures/${last#snap:}"
  if [ -z "$last" ] || [ ! -f "$picture" ]; then
    fail "$name: the script's last picture ${last#snap:} is not in $experiments/pictures"
    continue
  fi
  # The script as written, at the fastest pace; kept outside the folder watched.
  sed -E 's/(^|[[:space:]])pace:[0-9a-z]+/\1pace:max/g' "$keys" >"$work/$name.keys"
  run="$work/run-$name"
  mkdir "$run"
  begun=$(milliseconds)
  start_in "$run" "$work/$name" -- --keys "@$work/$name.keys"
  pid=$started_pid
  window=$(window_of "$pid")
  if [ -z "$window" ]; then
    fail "$name: no window appeared: $(cat "$work/$name.err")"
    continue
  fi
  if shows "$window" "$picture" "$work/$name" "$end_tries"; then
    reached=$(milliseconds)
    # Still there a second later: the end, not a picture passed on the way.
    sleep 1
    if shows "$window" "$picture" "$work/$name" 1; then
      pass "$name: the window ends on ${last#snap:}"
    else
      fail "$name: the window showed ${last#snap:} but went on: $(cat "$work/$name.compare")"
    fi
    echo "measured: $name reached its last picture after $(seconds_since "$begun" "$reached") s"
  else
    fail "$name: the window never showed ${last#snap:}: $(cat "$work/$name.compare")"
  fi
  end_with_esc "$pid" "$window"
  [ "$ended_status" -eq 0 ] || fail "$name: the program ended with status $ended_status: $(cat "$work/$name.txt" "$work/$name.err")"
  left=$(ls -A "$run")
  if [ -z "$left" ]; then
    pass "$name: nothing was written into the folder it ran in"
  else
    fail "$name: files left in the folder it ran in: $left"
  fi
done
echo "measured: ${#names[@]} experiments in $(seconds_since "$started_all" "$(milliseconds)") s"

if [ "$failures" -ne 0 ]; then
  echo "$failures experiment window checks failed"
  exit 1
fi
echo "all experiment window checks passed"
exit 0
