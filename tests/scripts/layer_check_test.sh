#!/bin/bash
# The layer check must reject what it is there to reject: each planted breach
# in a copy of the tree fails it, naming the planted file (the layer_check
# test runs it on the real tree).
# Usage: tests/scripts/layer_check_test.sh SOURCE_ROOT
set -u
root="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# file to plant | line planted | what the check must say
plants=(
    'src/run/planted_clock.cpp|int planted() { return nowMillis(); }|asks the platform'
    'src/level/planted_seed.cpp|unsigned long long planted() { return randomSeed(); }|asks the platform'
    'src/frontend/planted_sound.cpp|int planted() { return isSoundPlaying(1); }|asks the platform'
    'src/runner/planted_pad.cpp|int planted() { return readPad(0x1001); }|asks the platform'
    'src/run/planted_include.cpp|#include "game/game_state.h"|is not below run'
    'src/records/planted_beside.cpp|#include "level/chunk.h"|is not below records'
    'src/records/planted_up.cpp|#include "game/scene.h"|is not below records'
    'src/game/planted_extra.cpp|#include "extras/retry.h"|is not below game'
    'src/extras/planted_menu.cpp|#include "menus/pause.h"|is not below extras'
    'src/menus/planted_program.cpp|#include "app/app.h"|is not below menus'
    'src/records/planted_keys.cpp|void planted(char* k) { readKeyboard(k); }|asks the platform'
    'src/level/planted_global.cpp|extern int planted;|a global declared outside'
)

# All planted in one copy, checked once: each must be named.
mkdir -p "$work/tree"
cp -r "$root/src" "$work/tree/src"
for plant in "${plants[@]}"; do
    IFS='|' read -r file line expected <<<"$plant"
    printf '%s\n' "$line" >"$work/tree/$file"
done
if bash "$root/scripts/check_layers.sh" "$work/tree" >"$work/out.txt" 2>&1; then
    echo "FAIL: the layer check passed a tree with every planted breach"
    exit 1
fi
for plant in "${plants[@]}"; do
    IFS='|' read -r file line expected <<<"$plant"
    if ! grep -q "^${file#src/}:.*$expected" "$work/out.txt"; then
        echo "FAIL: '$line' in $file was not rejected ('$expected'); the check said:"
        cat "$work/out.txt"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "every planted breach was rejected"
exit $((failures > 0))
