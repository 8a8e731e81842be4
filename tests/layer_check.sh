#!/usr/bin/env bash
# The layer check: fails when a file includes a header of a layer above its
# own, or of another unit of its own rank (dialogs and print stand side by
# side and do not include each other). The back ends stand above app/ but
# never include it: they serve the program's core, they do not drive it.
#
#   layer_check.sh [ROOT]     ROOT defaults to the source tree this script is in
#
# Ranks, lowest first (docs/architecture.md explains them); the first path
# component of every file names its tier:
#   core/      1 numerics   2 platform   3 shell   4 views   5 dialogs, print   6 app
#   frontend/  7 viewer (what the window and the browser add, platform-neutral)
#   backends/  8 headless, recording, printer   9 sdl, web
#   programs/, tools/, bench/   10 the programs
# Headers are included by unit from their tier's folder: "numerics/fft.h" is
# core/numerics/fft.h, "headless/png_file.h" is backends/headless/png_file.h.
#
# A source or header belongs to the folder it is in. A test (tests/, any
# depth) belongs to the layer of the first layer header it includes itself:
# the header it tests comes first, as in a .cpp file. A test that includes
# none itself takes the first one its support headers include. A test-support
# header (a header in the test's folder or in tests/support/, included as
# "name.h") is read as part of every test that includes it, so what it
# includes counts as the test's own. Tests may always include the headless
# back end: it is their bench, which drives a unit with key scripts and reads
# its pictures back.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# Prints "RANK UNIT" of a unit's name, or nothing for a name that is no unit.
rank_of_unit() {
    case $1 in
        numerics) echo "1 numerics" ;;
        platform) echo "2 platform" ;;
        shell) echo "3 shell" ;;
        views) echo "4 views" ;;
        dialogs | print) echo "5 $1" ;;
        app) echo "6 app" ;;
        viewer) echo "7 viewer" ;;
        headless | recording | printer) echo "8 $1" ;;
        sdl | web) echo "9 $1" ;;
    esac
}

# "RANK UNIT" of a quoted include ("views/axes.h"), or nothing.
rank_of() {
    [[ $1 == */* ]] || return 0
    rank_of_unit "${1%%/*}"
}

# "RANK UNIT" of a file by its path from the root, or nothing outside the layers.
rank_of_path() {
    case $1 in
        programs/* | tools/* | bench/*) echo "10 program" ;;
        core/*/* | frontend/*/* | backends/*/*)
            local rest=${1#*/}
            rank_of_unit "${rest%%/*}"
            ;;
    esac
}

# The quoted includes of a file, in order, one a line.
includes_of() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"; }

# The layer headers a test reads, in order: its own includes, with each
# support header replaced by what it includes (once, however often it recurs).
declare -A expanded
test_includes() {
    local dir=$1 file=$2 inc
    while read -r inc; do
        if [[ -n $(rank_of "$inc") ]]; then
            echo "$inc $file"
        else
            local support
            for support in "$dir/$inc" "tests/support/$inc"; do
                [[ -f $support ]] || continue
                if [[ -z ${expanded[$support]:-} ]]; then
                    expanded[$support]=1
                    test_includes "$dir" "$support"
                fi
                break
            done
        fi
    done < <(includes_of "$file")
}

failures=0
report() {  # file, its rank and unit, the header, its rank and unit, where it is included, why
    echo "$1 ($3) includes $4 ($6)${7:+ through $7}: ${8:-a layer may include only the layers below it}"
    failures=$((failures + 1))
}

check() {  # file rank unit is-test header-list (lines "HEADER [FROM]")
    local file=$1 rank=$2 unit=$3 is_test=$4 inc from hrank hunit
    while read -r inc from; do
        [[ -z $inc ]] && continue
        read -r hrank hunit <<<"$(rank_of "$inc")"
        [[ -z ${hrank:-} ]] && continue
        if [[ $is_test == yes ]]; then
            [[ $hunit == headless ]] && continue
        elif ((rank >= 8 && rank <= 9)) && [[ $hunit == app ]]; then
            report "$file" "$rank" "$unit" "$inc" "$hrank" "$hunit" "" "a back end never includes app/"
            continue
        fi
        if ((hrank > rank)) || { ((hrank == rank)) && [[ $hunit != "$unit" ]]; }; then
            [[ $from == "$file" ]] && from=
            report "$file" "$rank" "$unit" "$inc" "$hrank" "$hunit" "$from"
        fi
    done
}

while IFS= read -r -d '' file; do
    file=${file#./}
    case $file in
        tests/*)
            [[ $file == *.cpp ]] || continue
            expanded=()
            list=$(test_includes "$(dirname "$file")" "$file")
            own=$(includes_of "$file" | while read -r inc; do [[ -n $(rank_of "$inc") ]] && echo "$inc" && break; done)
            [[ -z $own ]] && own=$(head -n 1 <<<"$list" | cut -d' ' -f1)
            [[ -z $own ]] && continue
            read -r rank unit <<<"$(rank_of "$own")"
            check "$file" "$rank" "$unit" yes <<<"$list"
            ;;
        *)
            layer=$(rank_of_path "$file")
            [[ -z $layer ]] && continue
            read -r rank unit <<<"$layer"
            check "$file" "$rank" "$unit" no < <(includes_of "$file" | sed "s|\$| $file|")
            ;;
    esac
done < <(find . \( -name build -o -name 'build-*' -o -name .git \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if ((failures > 0)); then
    echo "layer check: $failures upward include(s)"
    exit 1
fi
echo "layer check: every include points down"
