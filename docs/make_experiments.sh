#!/usr/bin/env bash
# Runs every experiment of the teacher's guide (docs/teaching.md) headless and
# writes what it shows and measures:
#   docs/make_experiments.sh [path/to/ondulor]   (default: build/ondulor)
# docs/experiments/NAME.keys is the key script of experiment NAME. Its snap:
# pictures go to docs/experiments/pictures/, its trace (one CSV row per frame)
# to docs/experiments/traces/NAME.csv. The pictures are committed with the
# guide; the traces are for a spreadsheet and are made anew on every call.
# A few experiments are recorded as animated GIFs as well (list below).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build/ondulor}")"
experiments="$root/docs/experiments"
pictures="$experiments/pictures"
traces="$experiments/traces"
mkdir -p "$pictures" "$traces"
# Pictures of experiments that were renamed or removed must not linger.
rm -f "$pictures"/*.png "$pictures"/*.gif
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# These experiments are also recorded as animated GIFs (every frame of the run).
animated=" free-narrow two-slits oscillator barrier-tunnel "

for keys in "$experiments"/*.keys; do
  name="$(basename "$keys" .keys)"
  rm -rf "$work/run" && mkdir "$work/run"
  record=()
  if [[ "$animated" == *" $name "* ]]; then record=(--record "$work/run/$name.gif"); fi
  # The scripts leave the program by running out of keys (every later poll
  # reads Esc); the poll limit only stops a script that would never end.
  if ! (cd "$work/run" && "$program" --headless --max-polls 1000000 \
          --trace "$traces/$name.csv" "${record[@]}" --keys "@$keys" >/dev/null); then
    echo "experiment $name did not end with status 0" >&2
    exit 1
  fi
  shopt -s nullglob
  made=("$work/run"/*.png "$work/run"/*.gif)
  shopt -u nullglob
  if ((${#made[@]} > 0)); then mv "${made[@]}" "$pictures/"; fi
  echo "$name: ${#made[@]} pictures, $(($(wc -l <"$traces/$name.csv") - 1)) frames"
done
echo "pictures in $pictures, traces in $traces"
