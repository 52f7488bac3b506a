#!/usr/bin/env bash
# The Windows build plays the same game as the host build: the headless players
# of both, given the same keys, write the same state line for every frame, the
# same screenshot (every pixel) and the same save.ini.
#   cross_state_test.sh HOST_SIM WINDOWS_SIM DATA_DIR KEYS
# The Windows player runs through PRISMDASH_EMULATOR (wine).
set -uo pipefail

host_sim=$1
windows_sim=$2
data=$(realpath "$3")
keys=$(realpath "$4")
read -r -a emulator <<<"${PRISMDASH_EMULATOR:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-cross-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -x "$host_sim" ] || { echo "SKIP: no host build's player at $host_sim"; exit 77; }

play() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  ln -s "$data" "$work/$name/data"
  "$@" --start mugen --seed 5 --input "$keys" --frames 1100 --state "$work/$name.jsonl" \
    --screenshot "1000:$work/$name.png" --dir "$work/$name" >"$work/$name.out" 2>"$work/$name.err" ||
    fail "$name: the player failed: $(tail -n 3 "$work/$name.err")"
  tr -d '\r' <"$work/$name.jsonl" >"$work/$name.lines"
}

play linux "$host_sim"
play windows "${emulator[@]}" "$windows_sim"

frames=$(wc -l <"$work/linux.lines")
[ "$frames" -ge 1000 ] || fail "the host player wrote only $frames state lines"
if ! cmp -s "$work/linux.lines" "$work/windows.lines"; then
  first=$(cmp "$work/linux.lines" "$work/windows.lines" | sed -E 's/.* line ([0-9]+).*/\1/')
  fail "the state differs from frame $first on: linux $(sed -n "${first}p" "$work/linux.lines" | cut -c1-300) windows $(sed -n "${first}p" "$work/windows.lines" | cut -c1-300)"
fi
cmp -s "$work/linux.png" "$work/windows.png" || fail "the screenshots of frame 1000 differ"
cmp -s "$work/linux/save.ini" "$work/windows/save.ini" || fail "the save.ini files differ"
echo "$frames frames alike, screenshot and save.ini ($(stat -c %s "$work/windows/save.ini") bytes) alike"
