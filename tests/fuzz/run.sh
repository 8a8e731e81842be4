#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# over its committed seed corpus.
#   tests/fuzz/run.sh [seconds per target, default 60]
# The build goes to build-fuzz/ beside the sources (or $ONDULOR_FUZZ_BUILD_DIR).
# New inputs the fuzzer finds go to a scratch folder, so the committed corpus
# is only read; a crash or a failed check makes the script fail and leaves
# its input in build-fuzz/failures/ (crash-*) for tests/fuzz/corpus or a test.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fuzz="$root/tests/fuzz"
seconds="${1:-60}"
build="${ONDULOR_FUZZ_BUILD_DIR:-$root/build-fuzz}"

# clang and its libFuzzer runtime come from the distribution.
"$root/tools/install-deps.sh" fuzz

# Only the fuzz targets are built: no tests, benchmarks or window back end.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DONDULOR_FUZZ=ON -DONDULOR_WERROR=ON -DBUILD_TESTING=OFF -DONDULOR_BENCHMARKS=OFF -DONDULOR_WINDOW=OFF >/dev/null
if ! cmake --build "$build" --target help | grep -q '^syntax_fuzz:'; then
  echo "the build has no fuzz targets: the top-level CMakeLists.txt must add tests/fuzz when ONDULOR_FUZZ is on"
  exit 1
fi
cmake --build "$build" --target syntax_fuzz

mkdir -p "$build/failures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tests/fuzz/syntax_fuzz" -max_total_time="$seconds" -max_len=64 -dict="$fuzz/number.dict" \
  -artifact_prefix="$build/failures/" -print_final_stats=1 "$work" "$fuzz/corpus"
echo "syntax_fuzz: no failure in ${seconds} s"
