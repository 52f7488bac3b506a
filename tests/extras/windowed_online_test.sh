#!/usr/bin/env bash
# The game against a board server of its own, both real, on a virtual X display.
# The server (prismdash-server, SQLite in the test's folder) listens on a free local port.
# The first player's settings.ini turns the board on, and the queue in its records folder
# holds stage 1's finishing run, made while offline: started, the game sends it, the server
# plays it and places it, the title tells the place, and the token the server gave comes
# to rest in online/tokens with mode 0600. A MUGEN run then ends in the window (no one
# plays it) and its end shows its verified place. A second player's game, given the board's
# address with --ghost, races the first place's ghost on stage 1, and a third's, whose
# settings.ini chooses the board's ghost, fetches it as its stage list opens and races it.
#   windowed_online_test.sh GAME SERVER DATA_DIR [SHOTS]
# With SHOTS, the screenshots looked at are kept there.
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

game=$(realpath "$1")
server=$(realpath "$2")
data=$(realpath "$3")
shots=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-online-XXXXXX")
game_pid=""
server_pid=""

source "$(dirname "${BASH_SOURCE[0]}")/../lib/window_test.sh"
stop_server() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  server_pid=""
}
trap 'stop_server; cleanup' EXIT

require_tools Xvfb xdotool import convert curl
[ -x "$game" ] || fail "no game at $game"
[ -x "$server" ] || fail "no board server at $server"
target="$data/ghosts/timeattack1.replay"
[ -f "$target" ] || fail "no shipped finishing run at $target"

"$server" --listen 127.0.0.1:0 --database "$work/board.sqlite" --data "$data" >"$work/server.log" 2>&1 &
server_pid=$!
url=""
until=$(deadline 120)
while before "$until" && [ -z "$url" ]; do
  kill -0 "$server_pid" 2>/dev/null || fail "the board server ended: $(tail -n 5 "$work/server.log")"
  url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/server.log" | head -n 1)
  sleep 0.1
done
[ -n "$url" ] || fail "the board server never said where it listens: $(cat "$work/server.log")"

player_folder() {
  mkdir -p "$work/$1"
  ln -s "$data" "$work/$1/data"
}
start_game() {
  local folder=$1
  shift
  (cd "$work/$folder" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec "$game" "$@") \
    >"$work/$folder.log" 2>&1 &
  game_pid=$!
  ln -sf "$work/$folder.log" "$work/game.log"
  wait_for_window "$game_pid"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
quit_game() {
  key Escape
  wait_for_exit "$game_pid" 300 || fail "Escape did not end the game"
  game_pid=""
}
in_log() { grep -q "$2" "$work/$1.log"; }
# A colour in a box, near enough: the run's end fades its words in over the world.
near() {
  nonzero "$(convert "$work/$1.png" -crop "$2x$3+$4+$5" +repage -fuzz 12% -fill black +opaque "$6" \
    -fill white -opaque "$6" -format '%[fx:mean]' info:)"
}
board_yellow() { near "$@" "rgb(255,215,70)"; }
# The board's notice, on its band above the bottom of the title.
place_notice() { board_yellow "$1" 1280 30 0 656; }
# The place on a run's end, on its plate below the result's band.
run_end_place() { board_yellow "$1" 370 40 880 388; }
result_prompt() { near "$1" 900 24 190 600 "rgb(220,220,230)"; }
title_shown() { nonzero "$(share "$1" 1280 30 0 686 "rgb(236,240,252)")"; }

# The first player: on, with a name holding markup, and a finished run waiting in the queue.
player_folder one
cat >"$work/one/settings.ini" <<SETTINGS
online = yes
online_server = $url
online_name = Runner <One>
SETTINGS
mkdir -p "$work/one/online/queue"
cp "$target" "$work/one/online/queue/1766000000-0000.replay"

if ! start_private_display "$work"; then
  echo "SKIP: Xvfb could not start a virtual display: $(tail -n 3 "$work/xvfb.log" 2>/dev/null | tr '\n' ' ')"
  exit 77
fi

start_game one
tries=1200 wait_for queued_run_placed "the queued run's place told on the title" place_notice
grep -q '"route":"/api/runs",.*"status":201,.*"board":"timeattack/1/normal","place":1' "$work/server.log" ||
  fail "the server did not place the queued run first: $(cat "$work/server.log")"
[ -z "$(ls -A "$work/one/online/queue")" ] || fail "the placed run is still queued: $(ls "$work/one/online/queue")"
[ "$(stat -c %a "$work/one/online/tokens")" = 600 ] ||
  fail "the token file is not the player's alone: $(stat -c %a "$work/one/online/tokens")"
grep -q "^$url	Runner <One>	" "$work/one/online/tokens" || fail "no token for the name: $(cat "$work/one/online/tokens")"

# MUGEN from the title; no one plays, so the run soon ends, and its end shows the board's place.
tries=1200 wait_for title "the title" title_shown
key Left
sleep 0.3
key x
tries=3000 wait_for mugen_end "the MUGEN run's end" result_prompt
tries=1200 wait_for mugen_place "the MUGEN run's place on its end" run_end_place
grep -q '"route":"/api/runs",.*"status":201,.*"board":"mugen/0/normal","place":1' "$work/server.log" ||
  fail "the server did not place the MUGEN run: $(cat "$work/server.log")"
in_log one "verified the run of Runner <One>: place 1" || fail "the game did not say the place: $(cat "$work/one.log")"
quit_game

# The board, read as any client reads it: the queued run is its first place, the name as typed.
curl -sf "$url/api/boards/timeattack/1/normal" >"$work/board.json" || fail "the board cannot be read"
grep -q '"name":"Runner <One>"' "$work/board.json" || fail "the board lacks the run: $(cat "$work/board.json")"

# The second player races the first place's ghost, named by the board's address alone.
race_stage_one() {
  local who=$1
  tries=1200 wait_for "title_$who" "the $who player's title" title_shown
  key Right
  sleep 0.3
  key x
  sleep 1
  shot "stage_list_$who"
  if [ -n "${2:-}" ]; then
    local until
    until=$(deadline 120)
    while before "$until" && ! in_log "$who" "$2"; do sleep 0.2; done
    in_log "$who" "$2" || fail "the stage list fetched no ghost from the board: $(cat "$work/$who.log")"
  fi
  key x
  # The light key held from the intro on keeps the runner near the ghost, as in the race it was.
  sleep 2
  xdotool keydown --window "$window" z
  sleep 3
  shot "ghost_$who"
  sleep 2
  shot "ghost_later_$who"
  xdotool keyup --window "$window" z
  grep -q "no ghost" "$work/$who.log" && fail "the race had no ghost: $(cat "$work/$who.log")"
  quit_game
}
player_folder two
start_game two --ghost "$url/api/boards/timeattack/1/normal"
in_log two "the ghost is the first place of TIME ATTACK 1, Runner <One>" ||
  fail "the ghost was not fetched from the board: $(cat "$work/two.log")"
race_stage_one two

# The third player races the board's first place from the stage list: ghost = board, online.
player_folder three
cat >"$work/three/settings.ini" <<SETTINGS
online = yes
online_server = $url/
online_name = Third
ghost = board
SETTINGS
start_game three
race_stage_one three "first place of TIME ATTACK 1 is the ghost to race, Runner <One>"
stop_server
echo "PASS: a queued TIME ATTACK run and a MUGEN run placed by the real server and shown; the board's first place raced as a ghost from --ghost URL and from the stage list"
