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

case_tree() {  # NAME: a fresh clean tree in $scratch/NAME
    make_tree "$scratch/$1"
    echo "$scratch/$1"
}

t=$(case_tree clean)
expect "clean tree passes" 0 "every include points down" "$t"

t=$(case_tree header_up)
echo '#include "app/state.h"' >>"$t/views/view.h"
expect "a views header including app fails" 1 "views/view.h (views) includes app/state.h (app)" "$t"

t=$(case_tree source_up)
echo '#include "views/view.h"' >"$t/numerics/grid.cpp"
expect "a numerics source including views fails" 1 "numerics/grid.cpp (numerics) includes views/view.h" "$t"

t=$(case_tree sibling)
echo '#include "print/dump.h"' >>"$t/dialogs/dialog.h"
expect "dialogs including print fails" 1 "dialogs/dialog.h (dialogs) includes print/dump.h (print)" "$t"

t=$(case_tree back_end)
echo '#include "platform/headless/keys.h"' >>"$t/app/state.h"
expect "app including a back end fails" 1 "app/state.h (app) includes platform/headless/keys.h (headless)" "$t"

t=$(case_tree back_end_on_app)
echo '#include "app/state.h"' >"$t/platform/headless/window.cpp"
expect "a back end including app fails" 1 "platform/headless/window.cpp (headless) includes app/state.h (app)" "$t"

t=$(case_tree test_on_bench)
echo '#include "platform/headless/keys.h"' >>"$t/tests/view_test.cpp"
expect "a test may stand on the headless back end" 0 "every include points down" "$t"

t=$(case_tree test_up)
echo '#include "app/state.h"' >>"$t/tests/view_test.cpp"
expect "a views test including app fails" 1 "tests/view_test.cpp (views) includes app/state.h (app)" "$t"

t=$(case_tree support_up)
echo '#include "dialogs/dialog.h"' >>"$t/tests/support.h"
expect "a views test's support header including dialogs fails" 1 \
    "tests/view_test.cpp (views) includes dialogs/dialog.h (dialogs) through tests/support.h" "$t"

exit $failed
