#!/usr/bin/env bash
# The real windowed game on a virtual X display ends through its normal
# shutdown, status 0 with save.ini written, when it is hung up on and when the
# X server goes away under it.
#   windowed_shutdown_test.sh GAME DATA_DIR
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

game=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-shutdown-XXXXXX")
xvfb_pid=""
game_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh test, which installs it"
done

source "$(dirname "${BASH_SOURCE[0]}")/../private_display.sh"

start_game() {
  rm -rf "$work/play"
  mkdir -p "$work/play"
  ln -s "$data" "$work/play/data"
  (cd "$work/play" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  for _ in $(seq 300); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared: $(tail -n 5 "$work/game.log")"
    xdotool search --onlyvisible --name '^Prism_Dash$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no window called Prism_Dash appeared"
}

# Waits for the game to end by itself and checks that it shut down normally.
expect_clean_end() {
  local what=$1 status
  for _ in $(seq 300); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "$what: the game did not end"
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "$what: the game exited with $status: $(tail -n 5 "$work/game.log")"
  [ "$(stat -c %s "$work/play/save.ini" 2>/dev/null)" = 104 ] || fail "$what: no save.ini after the game ended"
}

start_private_display "$work" || { echo "SKIP: Xvfb could not start a virtual display"; exit 77; }

start_game
sleep 1
kill -HUP "$game_pid"
expect_clean_end "hang-up"

start_game
sleep 1
kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
expect_clean_end "lost display"
grep -q "the display went away" "$work/game.log" || fail "lost display: not said on stderr: $(cat "$work/game.log")"
[ "$(grep -c . "$work/game.log")" -eq 1 ] || fail "lost display: more than one line on stderr: $(cat "$work/game.log")"
echo "hang-up and lost display both ended with status 0 and a saved save.ini"
