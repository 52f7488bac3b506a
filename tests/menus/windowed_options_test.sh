#!/usr/bin/env bash
# The real windowed game on a virtual X display, played with the keyboard alone (xdotool):
# O on the title opens the options and Escape closes them; in TIME ATTACK stage 3 P opens the pause
# menu, Options there opens the options screen, Left lowers the music, the jump row takes C,
# both are in settings.ini at once, Escape twice goes back to the run, which goes on, and
# the next hint card shows the jump key as a keycap. With SHOTS, the screenshots are kept there.
#   windowed_options_test.sh GAME DATA_DIR [SHOTS]
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

game=$(realpath "$1")
data=$2
shots=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-options-XXXXXX")
game_pid=""

source "$(dirname "${BASH_SOURCE[0]}")/../lib/window_test.sh"

require_tools Xvfb xdotool import convert compare
[ -x "$game" ] || fail "no game at $game"
[ -d "$data" ] || fail "no generated data at $data (build the whole project first)"

if ! start_private_display "$work"; then
  echo "SKIP: Xvfb could not start a virtual display: $(tail -n 3 "$work/xvfb.log" 2>/dev/null | tr '\n' ' ')"
  exit 77
fi

mkdir -p "$work/play"
ln -s "$(cd "$data" && pwd)" "$work/play/data"
(cd "$work/play" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window "$game_pid"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

keycap_face="rgb(236,240,252)"
prism_red="rgb(255,70,70)"
title_prompt() { nonzero "$(share "$1" 1280 30 0 686 "$keycap_face")"; }
no_title_prompt() { ! title_prompt "$1"; }
options_open() { nonzero "$(share "$1" 200 3 260 24 "$prism_red")"; }
options_closed() { ! options_open "$1"; }
pause_open() { nonzero "$(share "$1" 120 3 445 170 "$prism_red")"; }
in_game() { options_closed "$1" && ! pause_open "$1"; }
# The jump key's socket on a card fully in: the lift's card and the ram's have one there.
hint_keycap() { nonzero "$(share "$1" 10 20 1185 170 "$keycap_face")"; }
setting() { grep -qx "$1" "$work/play/settings.ini" 2>/dev/null; }
wait_for_setting() {
  local _
  for _ in $(seq 200); do
    setting "$1" && return 0
    sleep 0.05
  done
  fail "settings.ini never said '$1': $(cat "$work/play/settings.ini")"
}

wait_for title "the title and its prompt line" title_prompt
key o
wait_for options_title "the options over the title" options_open
key Escape
wait_for title_again "the options to close on Escape" options_closed
kill -0 "$game_pid" 2>/dev/null || fail "Escape in the options ended the game"

# Stage 3 shows the ram's card, light or jump, some 16 seconds in, whoever plays.
key Right
sleep 0.3
key x
sleep 0.5
key Down
sleep 0.3
key Down
sleep 0.3
key x
wait_for run "the TIME ATTACK run" no_title_prompt
sleep 1
key p
wait_for pause_menu "the pause menu" pause_open
key Down
sleep 0.2
key Down
sleep 0.2
key Return
wait_for options "the options from the pause menu" options_open

key Left
wait_for_setting "music_volume = 90"
for _ in 1 2 3 4 5 6 7; do
  key Down
  sleep 0.15
done
key Return
sleep 0.5
shot press_a_key
key c
wait_for_setting "key_jump = C"
sleep 0.3
shot options_bound

key Escape
wait_for pause_again "the pause menu again" pause_open
sleep 0.3
key Escape
wait_for playing "the run to go on" in_game
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on Escape in the pause menu"
sleep 0.5
shot playing_later
[ "$(compare -metric AE "$work/playing.png" "$work/playing_later.png" null: 2>&1)" != 0 ] ||
  fail "the picture stands still after the pause menu closed"

tries=600 wait_for hint_card "a hint card with the jump key on it" hint_keycap
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the run"
key Escape
wait_for_exit "$game_pid" 300 || fail "Escape in the run did not end the game"
game_pid=""
echo "PASS: options and pause menu by keyboard; settings.ini has the new volume and jump key"
