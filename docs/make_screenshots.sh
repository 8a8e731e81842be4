#!/usr/bin/env bash
# Makes the README's screenshots and animations from headless runs of the program.
#   docs/make_screenshots.sh [path/to/ondulor]   (default: build/ondulor)
# Each picture is the page being shown when the key script reaches snap:;
# each animation is a run recorded with --record, to its end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build/ondulor}")"
out="$root/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

shot() {  # shot NAME SCRIPT
  "$program" --headless --keys "$2 snap:$out/$1.png" >/dev/null
}
downs() {  # downs N: the menu keys that reach item N + 1
  local keys="" i
  for ((i = 0; i < $1; i++)); do keys="$keys Down"; done
  echo "$keys"
}

shot title "wait:40"
shot menu "Space Down Down Down wait:2"
shot dialog-rectangular "Space $(downs 3) Enter wait:2"
shot free-movement "Space Enter Enter wait:45 F1 wait:2"
shot two-slits "Space $(downs 1) Enter Enter wait:40 F1 wait:2"
shot rectangular "Space $(downs 3) Enter Enter wait:60 F1 wait:2"
shot resonance "Space $(downs 6) Enter Enter wait:70 F1 wait:2"
shot history "Space $(downs 3) Enter Enter wait:120 F1 F5 wait:2"
shot time-plot "Space $(downs 5) Enter Enter wait:300 F1 F6 wait:2"
shot spectrum "Space $(downs 6) Enter Enter wait:70 F1 F9 wait:2"

# Runs that end by themselves, as animated GIFs at the window's first pace.
record() {  # record NAME SCRIPT
  "$program" --headless --record "$out/$1.gif" --keys "$2" >/dev/null
}
record two-slits "Space $(downs 1) Enter Enter wait:60"
record rectangular "Space $(downs 3) Enter Enter wait:90"
record step "Space $(downs 7) Enter Enter wait:100"

# A print of the rectangular potential, and its preview decoded from the job.
"$program" --headless --keys "Space $(downs 3) Enter Enter wait:60 F1 F3 Enter wait:2" >/dev/null
job="$(ls printout/job-*.prn | head -1)"
"$program" --decode-print "$job" "$out/print-preview.png" >/dev/null
echo "screenshots in $out"
