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
    mkdir -p "$t"/{numerics,platform/headless,shell,views,dialogs,print,app,tests}
    echo '#pragma once' >"$t/numerics/grid.h"
    echo '#include "numerics/grid.h"' >"$t/platform/raster.h"
    echo '#include "platform/raster.h"' >"$t/shell/graphics.h"
    echo '#include "shell/graphics.h"' >"$t/views/view.h"
    printf '#include "views/view.h"\n#include "numerics/grid.h"\n' >"$t/dialogs/dialog.h"
    echo '#include "views/view.h"' >"$t/print/dump.h"
    printf '#include "dialogs/dialog.h"\n#include "print/dump.h"\n' >"$t/app/state.h"
    echo '#include "print/dump.h"' >"$t/platform/headless/keys.h"
    echo '#include "shell/graphics.h"' >"$t/tests/support.h"
    printf '#include "views/view.h"\n#include "support.h"\n' >"$t/tests/view_test.cpp"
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
a views header including app fails|views/view.h|app/state.h|1|views/view.h (views) includes app/state.h (app)
a numerics source including views fails|numerics/grid.cpp|views/view.h|1|numerics/grid.cpp (numerics) includes views/view.h
dialogs including print fails|dialogs/dialog.h|print/dump.h|1|dialogs/dialog.h (dialogs) includes print/dump.h (print)
app including a back end fails|app/state.h|platform/headless/keys.h|1|app/state.h (app) includes platform/headless/keys.h (headless)
a back end including app fails|platform/headless/window.cpp|app/state.h|1|platform/headless/window.cpp (headless) includes app/state.h (app)
a test may stand on the headless back end|tests/view_test.cpp|platform/headless/keys.h|0|every include points down
a views test including app fails|tests/view_test.cpp|app/state.h|1|tests/view_test.cpp (views) includes app/state.h (app)
a support header including dialogs fails its views test|tests/support.h|dialogs/dialog.h|1|tests/view_test.cpp (views) includes dialogs/dialog.h (dialogs) through tests/support.h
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
