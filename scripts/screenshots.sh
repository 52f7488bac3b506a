#!/usr/bin/env bash
# The store's screenshots, taken from the game itself by its headless player:
# the title menu, a lit MUGEN run and a TIME ATTACK stage, 1280x720 each.
#   scripts/screenshots.sh SIM DATA_DIR OUTPUT_DIR
# SIM is the build's tools/sim/prismdash-sim and DATA_DIR its data/. The same
# build gives the same pictures, bit for bit.
set -euo pipefail

sim=$(realpath "$1")
data=$(realpath "$2")
out=$3
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-shots-XXXXXX")
trap 'rm -rf "$work"' EXIT
ln -s "$data" "$work/data"

# shot NAME FRAME [OPTION...] < KEYS: one picture after FRAME frames of the keys given.
shot() {
  local name=$1 frame=$2
  shift 2
  cat >"$work/keys.txt"
  (cd "$work" && "$sim" --dir . --input keys.txt --frames "$frame" --seed 7 --screenshot "$frame:$out/$name.png" "$@") \
    >"$work/sim.log" 2>&1 || { cat "$work/sim.log" >&2; exit 1; }
  rm -f "$work/save.ini" "$work/settings.ini"
}

shot 1-title 400 </dev/null
shot 2-mugen 420 --start mugen <<'KEYS'
31-90 right
91-420 z,right
150 x
200 x
201 x
KEYS
shot 3-timeattack 560 --start timeattack:3 <<'KEYS'
31-560 z,right
300 x
420 x
421 x
KEYS
ls "$out"
