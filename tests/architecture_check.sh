#!/usr/bin/env bash
# The map keeps up with the code: every folder that holds sources, below
# core/, frontend/, backends/ and programs/, is named in docs/architecture.md's
# table (with its library) and in its picture docs/layers.svg, and every
# folder the table names is there.
#   architecture_check.sh [ROOT]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
doc=docs/architecture.md
picture=docs/layers.svg
failures=0

while IFS= read -r dir; do
    name=${dir#./}
    unit=${name#*/}
    if ! grep -q "\`$name/\`" "$doc"; then
        echo "$name/ holds sources but $doc does not name it"
        failures=$((failures + 1))
    fi
    # The picture names a tier's units together ("backends/headless, recording, printer").
    if ! grep -q "$name\b" "$picture" && ! grep -qE "${name%%/*}/[a-z, ]*\b$unit\b" "$picture"; then
        echo "$name/ holds sources but $picture does not show it"
        failures=$((failures + 1))
    fi
done < <(find ./core ./frontend ./backends ./programs -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort |
    while read -r d; do compgen -G "$d/*.cpp" >/dev/null || compgen -G "$d/*.h" >/dev/null && echo "$d"; done)

while IFS= read -r named; do
    if [[ ! -d $named ]]; then
        echo "$doc names $named/, which is not there"
        failures=$((failures + 1))
    fi
done < <(sed -n 's/^| [0-9]* | `\([a-z]*\/[a-z]*\)\/`.*/\1/p' "$doc"; sed -n 's/^| [0-9]* | `[a-z/]*`, `\([a-z]*\/[a-z]*\)\/`.*/\1/p' "$doc")

if ((failures > 0)); then
    echo "architecture check: $failures folder(s) out of step with the map"
    exit 1
fi
echo "architecture check: every folder is on the map"
