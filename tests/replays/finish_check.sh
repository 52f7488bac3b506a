#!/usr/bin/env bash
# A finishing TIME ATTACK replay: it must record a time on the finish floor, and
# the headless player must reach the finish with exactly that time.
#   finish_check.sh SIM DATA_DIR REPLAY
set -uo pipefail

sim=$1
data=$(realpath "$2")
replay=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-finish-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $(basename "$replay"): $*" >&2
  exit 1
}

recorded=$(grep -E '^end [0-9]+ ' "$replay" | tail -n 1)
read -r _ _ kind centis <<<"$recorded"
[ "$kind" = "time" ] || fail "it records '$recorded', not a time on the finish floor"
grep -qE '^prismdash-replay [0-9]+ .*mode=timeattack' "$replay" || fail "not a TIME ATTACK replay"

ln -s "$data" "$work/data"
# A cross build runs the Windows player through its emulator (PRISMDASH_EMULATOR=wine).
ASAN_OPTIONS=detect_leaks=0 ${PRISMDASH_EMULATOR:-} "$sim" --replay "$replay" --verify --no-draw --dir "$work" >"$work/out.txt" 2>"$work/err.txt" ||
  fail "the headless player did not reproduce it: $(cat "$work/err.txt")"
read -r kind played _ < <(tr -d '\r' <"$work/out.txt")
[ "$kind $played" = "time $centis" ] || fail "played '$(cat "$work/out.txt")', recorded time $centis"
echo "$(basename "$replay"): $(cat "$work/out.txt")"
