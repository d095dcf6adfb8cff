#!/usr/bin/env bash
# scripts/check-includes.sh on tiny trees: each case writes one source file into a tree whose
# ARCHITECTURE.md has a layer table with a nested folder, a folder named after the core and
# "all of the above", and expects the check's exit status and a piece of what it says.
# Usage: check_includes_test.sh CHECK_INCLUDES_SH
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

table='# Layers

| folder            | holds        | may include                    |
| ----------------- | ------------ | ------------------------------ |
| `text/`           | texts        | nothing of ours                |
| `join/`           | the join     | `text`                         |
| `layers/`         | layer lines  | `join`, `text`                 |
| `operations/`     | runs         | the core: `layers`, `join`, `text` |
| `layers/window/`  | the window   | all of the above               |
| `app/`            | the program  | all of the above               |

Text after the table.
'

# A tree with one header in each folder, every one including nothing.
make_tree() {
    rm -rf "$work/tree" && mkdir -p "$work/tree"
    printf '%s' "$table" >"$work/tree/ARCHITECTURE.md"
    for dir in text join layers operations layers/window app; do
        mkdir -p "$work/tree/$dir" && echo '#pragma once' >"$work/tree/$dir/unit.h"
    done
}

# name | file written | its include line | expected status | expected piece of the output
cases=(
    'down one layer|join/a.cpp|#include "text/unit.h"|0|points down'
    'own folder|layers/a.cpp|#include "layers/unit.h"|0|points down'
    'up one layer|text/a.cpp|#include "join/unit.h"|1|text/a.cpp:1 includes "join/unit.h": text/ may not include join/'
    'sideways|join/a.h|#include "layers/unit.h"|1|join/ may not include layers/'
    'into a nested folder|layers/a.cpp|#include "layers/window/unit.h"|1|layers/ may not include layers/window/'
    'from a nested folder down|layers/window/a.cpp|#include "operations/unit.h"|0|points down'
    'all of the above, not below|layers/window/a.cpp|#include "app/unit.h"|1|layers/window/ may not include app/'
    'listed after other words|operations/a.cpp|#include "layers/unit.h"|0|points down'
    'not listed|operations/a.cpp|#include "layers/window/unit.h"|1|operations/ may not include layers/window/'
    'beside the file|join/a.cpp|#include "unit.h"|0|points down'
    'beside the file, into a nested folder|layers/a.cpp|#include "window/unit.h"|1|includes "layers/window/unit.h": layers/ may not include layers/window/'
    'up through ..|text/a.cpp|#include "../app/unit.h"|1|includes "app/unit.h": text/ may not include app/'
    'indented, spaced|text/a.h|  #  include "app/unit.h"|1|text/ may not include app/'
    'outside the table|text/a.cpp|#include "generated_version.h"|0|points down'
    'system header|text/a.cpp|#include <join/unit.h>|0|points down'
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name file line want_status want_text <<<"$entry"
    make_tree
    printf '%s\n' "$line" >"$work/tree/$file"
    output=$(bash "$check" "$work/tree" 2>&1)
    status=$?
    if [ "$status" != "$want_status" ] || [[ "$output" != *"$want_text"* ]]; then
        echo "FAILED $name: status $status (expected $want_status), output:"
        echo "$output" | sed 's/^/    /'
        failed=1
    fi
done

# Without the table the check can't judge, and says so rather than pass.
make_tree
echo '# Layers, no table' >"$work/tree/ARCHITECTURE.md"
output=$(bash "$check" "$work/tree" 2>&1)
status=$?
if [ "$status" != 2 ] || [[ "$output" != *'no layer table with a "may include" column'* ]]; then
    echo "FAILED no table: status $status, output: $output"
    failed=1
fi

[ "$failed" = 0 ] && echo "check-includes: every case behaves"
exit "$failed"
