#!/bin/sh
# The README's figure script in its quick mode, on a copy of the README: it
# must still find every benchmark it quotes and fill every figure that does
# not need FFTW.
set -eu
script="$1"
readme="$2"
build="$3"
copy="$(mktemp)"
trap 'rm -f "$copy"' EXIT
cp "$readme" "$copy"
bash "$script" --quick "$build" "$copy"
fail=0
check() {
  grep -Eq "$1" "$copy" || { echo "FAIL: no figure matching '$1' in the written README"; fail=1; }
}
check '^\| 256 \| [0-9.]+ \(1\.00\) \|'         # the scalar path against itself
check '^\| fast ÷ general( \| [0-9.]+){8} \|$'  # every process's frames
check '^\| frames/s( \| [0-9]+){8} \|$'     # every process on the fine grid
check 'word-wide one.s .*\*\*[0-9.]+\*\*'
check '/bin/true. taken in the same run: \*\*[0-9.]+\*\*'
[ "$fail" = 0 ] && echo "ok: every figure written"
exit "$fail"
