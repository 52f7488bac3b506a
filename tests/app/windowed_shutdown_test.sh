#!/usr/bin/env bash
# The real windowed game on a virtual X display ends through its normal
# shutdown, status 0 with save.ini written, when it is hung up on, when the
# X server goes away under it, and, while paused, when it is terminated and
# when the server goes away (a paused game only waits on the display, and
# must not wait for ever).
#   windowed_shutdown_test.sh GAME DATA_DIR
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

game=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-shutdown-XXXXXX")
game_pid=""

shots=""

source "$(dirname "${BASH_SOURCE[0]}")/../lib/window_test.sh"

require_tools Xvfb xdotool import convert compare

start_game() {
  rm -rf "$work/play"
  mkdir -p "$work/play"
  ln -s "$data" "$work/play/data"
  (cd "$work/play" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_for_window "$game_pid"
}

# Waits for the game to end by itself and checks that it shut down normally.
expect_clean_end() {
  local what=$1 status
  wait_for_exit "$game_pid" || fail "$what: the game did not end ($(ps -o stat=,pcpu=,wchan= -p "$game_pid"))"
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "$what: the game exited with $status: $(tail -n 5 "$work/game.log")"
  [ "$(stat -c %s "$work/play/save.ini" 2>/dev/null)" = 104 ] || fail "$what: no save.ini after the game ended"
}

expect_lost_display_said_once() {
  local what=$1
  grep -q "the display went away" "$work/game.log" || fail "$what: not said on stderr: $(cat "$work/game.log")"
  [ "$(grep -c . "$work/game.log")" -eq 1 ] || fail "$what: more than one line on stderr: $(cat "$work/game.log")"
}

shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
brightness() { convert "$work/$1.png" -colorspace Gray -format '%[fx:mean]' info:; }
difference() { compare -metric RMSE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'; }
between() { awk -v a="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(a > lo && a < hi) }'; }

# The pause card dims the last frame to some 40 % and then holds it still: the
# credits fading out or going black do neither.
shows_pause_card() {
  local lit=$1 dimmed
  shot card1 && sleep 0.3 && shot card2 || return 1
  dimmed=$(brightness card2)
  between "$dimmed" "$(awk -v a="$lit" 'BEGIN { print a * 0.2 }')" "$(awk -v a="$lit" 'BEGIN { print a * 0.7 }')" &&
    between "$(difference card1 card2)" -1 0.002
}

# The pause waits for the credits to end, so the title must first be lit on
# screen; then P is held until the pause card shows (a slow frame cannot miss
# a held key), and pressed again if a busy machine let the title move on.
# However slow the frames, the test waits for these pictures, not for a time.
pause_the_title() {
  local lit="" presses=0 until
  until=$(deadline 300)
  while before "$until"; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before it was paused: $(tail -n 5 "$work/game.log")"
    shot before || { sleep 0.2; continue; }
    lit=$(brightness before)
    between "$lit" 0.02 1 || { sleep 0.2; continue; }
    xdotool keydown p
    presses=$((presses + 1))
    local paused="" card_until
    card_until=$(deadline 30)
    while before "$card_until"; do
      shows_pause_card "$lit" && paused=yes && break
    done
    xdotool keyup p
    [ -n "$paused" ] && return 0
  done
  fail "P never brought up the dimmed pause card in 300 s: $presses presses on a lit title, last brightness ${lit:-none} (the card dims it to 20-70 % and holds still)"
}

start_private_display "$work" || { echo "SKIP: Xvfb could not start a virtual display"; exit 77; }

start_game
sleep 1
kill -HUP "$game_pid"
expect_clean_end "hang-up"

start_game
sleep 1
stop_private_display KILL
expect_clean_end "lost display"
expect_lost_display_said_once "lost display"

start_private_display "$work" || fail "Xvfb could not start a second time"
start_game
pause_the_title
kill -TERM "$game_pid"
expect_clean_end "terminated while paused"

start_game
pause_the_title
sleep 1
stop_private_display KILL
expect_clean_end "lost display while paused"
expect_lost_display_said_once "lost display while paused"
echo "hang-up, lost display, and termination and lost display while paused all ended with status 0 and a saved save.ini"
