#!/usr/bin/env bash
# The layer check itself, on tiny trees: a tree whose includes all point down
# passes, and each kind of upward include makes it fail and name the file.
#   layer_check_test.sh PATH/TO/layer_check.sh
set -u
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# A clean tree: every layer includes one below it, a test its own header and a support header.
make_tree() {
    local t=$1
    mkdir -p "$t"/core/{numerics,platform,shell,views,dialogs,print,app} "$t"/backends/headless "$t"/tests/{support,core/views}
    echo '#pragma once' >"$t/core/numerics/grid.h"
    echo '#include "numerics/grid.h"' >"$t/core/platform/raster.h"
    echo '#include "platform/raster.h"' >"$t/core/shell/graphics.h"
    echo '#include "shell/graphics.h"' >"$t/core/views/view.h"
    printf '#include "views/view.h"\n#include "numerics/grid.h"\n' >"$t/core/dialogs/dialog.h"
    echo '#include "views/view.h"' >"$t/core/print/dump.h"
    printf '#include "dialogs/dialog.h"\n#include "print/dump.h"\n' >"$t/core/app/state.h"
    echo '#include "platform/raster.h"' >"$t/backends/headless/keys.h"
    echo '#include "shell/graphics.h"' >"$t/tests/support/support.h"
    printf '#include "views/view.h"\n#include "support.h"\n' >"$t/tests/core/views/view_test.cpp"
}

# expect NAME WANTED-STATUS WANTED-TEXT TREE
expect() {
    local out status
    out=$("$check" "$4" 2>&1)
    status=$?
    if [[ $status -ne $2 || $out != *"$3"* ]]; then
        echo "FAIL $1: status $status, output:"
        echo "$out"
        failed=1
    else
        echo "ok   $1"
    fi
}

# One case a line: what it shows | the file that gets one more include (made
# if missing) | that include | the status wanted | a text the output must have.
# The first case adds nothing: the clean tree passes.
cases='
clean tree passes|||0|every include points down
a views header including app fails|core/views/view.h|app/state.h|1|core/views/view.h (views) includes app/state.h (app)
a numerics source including views fails|core/numerics/grid.cpp|views/view.h|1|core/numerics/grid.cpp (numerics) includes views/view.h
dialogs including print fails|core/dialogs/dialog.h|print/dump.h|1|core/dialogs/dialog.h (dialogs) includes print/dump.h (print)
app including a back end fails|core/app/state.h|headless/keys.h|1|core/app/state.h (app) includes headless/keys.h (headless)
a back end including app fails|backends/headless/window.cpp|app/state.h|1|backends/headless/window.cpp (headless) includes app/state.h (app)
a test may stand on the headless back end|tests/core/views/view_test.cpp|headless/keys.h|0|every include points down
a views test including app fails|tests/core/views/view_test.cpp|app/state.h|1|tests/core/views/view_test.cpp (views) includes app/state.h (app)
a support header including dialogs fails its views test|tests/support/support.h|dialogs/dialog.h|1|tests/core/views/view_test.cpp (views) includes dialogs/dialog.h (dialogs) through tests/support/support.h
'
n=0
while IFS='|' read -r what file include status text; do
    [[ -z $what ]] && continue
    n=$((n + 1))
    t=$scratch/case$n
    make_tree "$t"
    [[ -n $file ]] && echo "#include \"$include\"" >>"$t/$file"
    expect "$what" "$status" "$text" "$t"
done <<<"$cases"

exit $failed
