#!/usr/bin/env bash
# Makes pictures of the views from headless runs of processes 2, 4, 6 and 7:
# a main view mid-run and at its end, the history view at five angles and
# zoomed, the time plot of the decay and the four spectra.
#   docs/make_view_snapshots.sh [BUILD_DIR] [OUTPUT_DIR]
# (defaults: build, BUILD_DIR/view_snapshots). The pictures are not kept in
# the repository; look at them after changing a view. Each is the program's
# screen after the keys the tool prints for its run (typed after the menu's
# keys of the process and Enter for the dialog's defaults).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/view_snapshots}
cmake --build "$build" --target make_view_snapshots ondulor_data
"$build/tools/make_view_snapshots" "$build/data" "$out"
