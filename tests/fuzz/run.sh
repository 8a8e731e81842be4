#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# over its committed seed corpus (tests/fuzz/corpus/TARGET):
#   syntax_fuzz          the number grammar and parser of the dialogs
#   key_script_fuzz      key scripts (--keys SCRIPT, --keys @FILE)
#   print_decoder_fuzz   print jobs as --decode-print reads them
#   font_file_fuzz       font files (*.fon)
#   digit_glyphs_fuzz    the digit glyph file DIGn
#   title_pictures_fuzz  the title picture file fign
#   command_words_fuzz   the words of --printer-command
#   settings_fuzz        the window's settings file
#
#   tests/fuzz/run.sh [seconds per target, default 25] [target ...]
# The build goes to build-fuzz/ beside the sources (or $ONDULOR_FUZZ_BUILD_DIR).
# New inputs the fuzzer finds go to a scratch folder, so the committed corpus
# is only read; a crash, a hang, a failed check or a sanitizer report makes
# the script fail and leaves its input in build-fuzz/failures/ (crash-*,
# timeout-*) for tests/fuzz/corpus or a test.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fuzz="$root/tests/fuzz"
seconds="${1:-25}"
shift || true
build="${ONDULOR_FUZZ_BUILD_DIR:-$root/build-fuzz}"

# clang and its libFuzzer runtime come from the distribution.
"$root/tools/install-deps.sh" fuzz

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(syntax_fuzz key_script_fuzz print_decoder_fuzz font_file_fuzz digit_glyphs_fuzz
  title_pictures_fuzz command_words_fuzz settings_fuzz)

# Only the fuzz targets are built: no tests, benchmarks or window back end.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DONDULOR_FUZZ=ON -DONDULOR_WERROR=ON -DBUILD_TESTING=OFF -DONDULOR_BENCHMARKS=OFF -DONDULOR_WINDOW=OFF >/dev/null
if ! cmake --build "$build" --target help | grep -q '^syntax_fuzz:'; then
  echo "the build has no fuzz targets: the top-level CMakeLists.txt must add tests/fuzz when ONDULOR_FUZZ is on"
  exit 1
fi
cmake --build "$build" --target "${targets[@]}"

mkdir -p "$build/failures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  options=(-max_len=4096)
  [ "$target" = syntax_fuzz ] && options=(-max_len=64 -dict="$fuzz/number.dict")
  mkdir -p "$work/$target"
  log="$work/$target.log"
  echo "== $target: ${seconds} s over $(ls "$fuzz/corpus/$target" | wc -l) seeds"
  # -timeout: an input that takes more than 10 s counts as a hang.
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${options[@]}" \
    -artifact_prefix="$build/failures/$target-" -print_final_stats=1 "$work/$target" "$fuzz/corpus/$target" \
    >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target: FAILED (the input is in $build/failures/)"
    exit 1
  fi
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE)' "$log" || true
  echo "$target: no failure in ${seconds} s, $(ls "$work/$target" | wc -l) inputs in the corpus it grew"
done
