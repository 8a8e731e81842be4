#!/usr/bin/env bash
# The core and the headless back end cross-built for arm64 with Debian's cross
# compiler (cmake/aarch64-linux-gnu.cmake), then the numerics tests and every
# golden run under qemu-user. The goldens are the x86-64 build's: the same
# pictures, print jobs and traces bit for bit show that the arithmetic does
# not depend on the processor. arm64's compilers fuse multiply-adds unless
# told not to, so the numerics are first checked to hold no fused instruction.
#   tests/arm64/run.sh [BUILD-DIR]     (default build-arm64)
# Needs tools/install-deps.sh arm64.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-arm64}

cmake -S . -B "$build" -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake \
  -DONDULOR_WERROR=ON -DONDULOR_WINDOW=OFF -DONDULOR_BENCHMARKS=OFF >/dev/null
cmake --build "$build"

fused=$(aarch64-linux-gnu-objdump -d "$build/libondulor_numerics.a" |
  grep -cE '[[:space:]](fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)[[:space:]]' || true)
if [ "$fused" -ne 0 ]; then
  echo "arm64: the numerics hold $fused fused multiply-add instructions" >&2
  exit 1
fi
echo "arm64: no fused multiply-add in the numerics"

# The numerics tests by their suites (every suite of tests/core/numerics/) and the golden runs.
suites=$(sed -n 's/^TEST[_FP]*(\([A-Za-z0-9_]*\),.*/\1/p' tests/core/numerics/*_test.cpp | sort -u | paste -sd'|')
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --no-tests=error \
  -R "^([A-Za-z0-9_]+/)?(GoldenRun|GoldenCases|$suites)\."
# The runs above take the NEON path; the scalar path must give the same goldens.
ONDULOR_SIMD=scalar ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --no-tests=error -R "GoldenRun"
