#!/usr/bin/env bash
# Measures every figure of bench/README.md in one run and writes them into
# it, between its two figure marks, as ratios of times taken side by side:
# the sub-step and the transform against FFTW's and against the scalar path,
# the frames with the fast drawing routines against the general ones, the
# changed rectangle against the pixel-by-pixel search, and a headless start
# against /bin/true's.
#
#   bench/make_readme_figures.sh [--quick] [BUILD_DIR [README]]
#
# BUILD_DIR defaults to build/, README to bench/README.md. --quick takes one
# short repetition of everything: it shows that the script and the benchmarks
# still fit together (CTest runs it so), not what the figures are.
# Needs jq; pins itself to the last processor it may use when taskset is there.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
fi
build="$(cd "${1:-$here/../build}" && pwd)"
readme="${2:-$here/README.md}"
bench="$build/bench/ondulor_bench"
program="$build/ondulor"
for tool in "$bench" "$program"; do
  [ -x "$tool" ] || { echo "make_readme_figures: $tool is not built" >&2; exit 1; }
done
command -v jq >/dev/null || { echo "make_readme_figures: jq is missing (apt-get install jq)" >&2; exit 1; }
grep -q '^<!-- figures -->$' "$readme" && grep -q '^<!-- end of figures -->$' "$readme" ||
  { echo "make_readme_figures: $readme has no <!-- figures --> … <!-- end of figures --> marks" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

pin=()
if command -v taskset >/dev/null; then
  last_cpu="$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')"
  pin=(taskset -c "$last_cpu")
fi

if [ "$quick" = 1 ]; then
  repetitions=1
  timing=(--benchmark_min_time=0.005)
  starts=3
else
  repetitions=6
  timing=(--benchmark_min_time=0.3)
  starts=50
fi

# --- One run of the benchmarks --------------------------------------------
# The repetitions of all benchmarks interleaved at random, so that a change
# of the machine's speed during the run falls on both sides of each ratio.
"${pin[@]}" "$bench" --benchmark_filter='substep|fftw?_round_trip|BM_frames(_general|_fine)?/|changed_rect' \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true "${timing[@]}" \
  --benchmark_format=json --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null

# The fastest repetition of every benchmark, in ns: on a shared machine the
# steadiest figure to compare.
jq '[.benchmarks[] | select(.run_type == "iteration")] | group_by(.run_name)
    | map({key: .[0].run_name, value: (map(.real_time * (if .time_unit == "ms" then 1e6
                                             elif .time_unit == "us" then 1e3 else 1 end)) | min),
           label: .[0].label}) ' "$work/bench.json" >"$work/fastest.json"

# The most frames per second of any repetition of a frames benchmark, rounded.
most_frames() {
  jq -r --arg k "$1" '[.benchmarks[] | select(.run_type == "iteration" and .run_name == $k) | .frames_per_second]
    | if length == 0 then "–" else max | round end' "$work/bench.json"
}
fastest() { jq -r --arg k "$1" 'map(select(.key == $k)) | if length == 0 then "" else .[0].value end' "$work/fastest.json"; }
label_of() { jq -r --arg k "$1" 'map(select(.key == $k)) | if length == 0 then "" else .[0].label end' "$work/fastest.json"; }
# a / b to two places, or "–" when either is missing.
ratio() {
  local a b
  a="$(fastest "$1")"
  b="$(fastest "$2")"
  if [ -z "$a" ] || [ -z "$b" ]; then echo "–"; else awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }'; fi
}

paths=""
for p in scalar sse2 avx2 avx512 neon; do
  [ -n "$(fastest "BM_substep/$p/256")" ] && paths="$paths $p"
done
default_path="$(label_of BM_substep/256)"

# --- Headless starts against /bin/true, taken in turn -----------------------
# Bash's own clock, so no process of the measurement counts in either time.
min_start() {
  local best="" t0 t1 us
  for ((k = 0; k < starts; ++k)); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 </dev/null || true
    t1=$EPOCHREALTIME
    us=$(( (${t1/./} - ${t0/./}) ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  echo "$best"
}
cd "$work"
true_us=0
start_us=0
for ((round = 0; round < 2; ++round)); do  # the first round only warms the caches
  true_us="$(min_start "${pin[@]}" /bin/true)"
  start_us="$(min_start "${pin[@]}" "$program" --headless --keys 'Space Esc')"
done
cd - >/dev/null
start_ratio="$(awk -v a="$start_us" -v b="$true_us" 'BEGIN { printf "%.2f", a / b }')"

# --- The figures as Markdown -------------------------------------------------
# A table of one benchmark over the vector paths and sizes: each time ÷
# FFTW's, and in brackets ÷ the scalar path's.
path_table() {  # OURS FFTW
  printf '| N |'; for p in $paths; do printf ' %s |' "$p"; done; echo
  printf '|---|'; for _ in $paths; do printf '%s' '---|'; done; echo
  for n in 64 128 256; do
    printf '| %s |' "$n"
    for p in $paths; do
      printf ' %s (%s) |' "$(ratio "$1/$p/$n" "$2/$n")" "$(ratio "$1/$p/$n" "$1/scalar/$n")"
    done
    echo
  done
}

{
  cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
  compiler="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")"
  build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
  commit="$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo "unknown")"
  echo "Made by \`bench/make_readme_figures.sh\` on $(date -u +%Y-%m-%d) from commit $commit:"
  echo "$cpu, $("$compiler" --version | head -1), $build_type, $(nproc) processors" \
       "(the run pinned to one); the fastest of $repetitions repetitions interleaved at random, every figure" \
       "a ratio of two times taken in the same run. The program's own choice of vector path here: **$default_path**."
  echo
  echo "Sub-step (\`BM_substep/PATH/N\`), time ÷ FFTW's sub-step, and in brackets ÷ the scalar path's:"
  echo
  path_table BM_substep BM_fftw_substep
  echo
  echo "Transform round trip (\`BM_fft_round_trip/PATH/N\`), time ÷ FFTW's round trip, and in brackets ÷ the scalar path's:"
  echo
  path_table BM_fft_round_trip BM_fftw_round_trip
  echo
  echo "Headless frames at 256 points (\`BM_frames/P\`), frames per second with the fast drawing routines" \
       "÷ with the general ones (\`BM_frames_general/P\`):"
  echo
  echo '| process | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 |'
  echo '|---|---|---|---|---|---|---|---|---|'
  printf '| fast ÷ general |'
  for p in 1 2 3 4 5 6 7 8; do printf ' %s |' "$(ratio "BM_frames_general/$p" "BM_frames/$p")"; done
  echo
  echo
  echo "Headless frames on the fine grid (\`BM_frames_fine/P\`, 256 display points), frames per second of the" \
       "fastest repetition: a rate, not a ratio, since what it must reach is a rate (480 frames/s in under a" \
       "quarter of a processor). The grid's points below:"
  echo
  echo '| process | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 |'
  echo '|---|---|---|---|---|---|---|---|---|'
  printf '| frames/s |'
  for p in 1 2 3 4 5 6 7 8; do printf ' %s |' "$(most_frames "BM_frames_fine/$p")"; done
  echo
  printf '| points |'
  for p in 1 2 3 4 5 6 7 8; do printf ' %s |' "$(label_of "BM_frames_fine/$p" | sed 's/ points//')"; done
  echo
  echo
  echo "The changed rectangle of a run's consecutive pictures: the pixel-by-pixel search's time" \
       "÷ the word-wide one's (\`BM_changed_rect\`): **$(ratio BM_changed_rect_pixelwise BM_changed_rect)**."
  echo
  echo "A headless start, \`ondulor --headless --keys 'Space Esc'\`, the fastest of $starts, ÷ the fastest" \
       "of $starts starts of \`/bin/true\` taken in the same run: **$start_ratio**."
} >"$work/figures.md"

# --- Into the README, between the marks --------------------------------------
# Written beside it and renamed over it, so the README is never left half written.
new_readme="$(mktemp "$readme.XXXXXX")"
trap 'rm -rf "$work" "$new_readme"' EXIT
awk -v figures="$work/figures.md" '
  $0 == "<!-- figures -->" { print; while ((getline line < figures) > 0) print line; skipping = 1; next }
  $0 == "<!-- end of figures -->" { skipping = 0 }
  !skipping { print }
' "$readme" >"$new_readme"
chmod --reference="$readme" "$new_readme"
mv "$new_readme" "$readme"
echo "make_readme_figures: $readme written"
