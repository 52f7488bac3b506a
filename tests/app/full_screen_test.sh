#!/usr/bin/env bash
# The full-screen game on an X server with no window manager (a bare Xvfb, as
# on a kiosk or a console session started with startx and no desktop): its
# window covers the whole screen and the picture fills it, at start, after
# Alt+Enter to a window and after F11 back. The screen is 1600 x 900, the
# game's own shape, so the picture has no bars: a window left at 1280 x 720
# would show its top left corner and leave the screen's lower right bare.
#   full_screen_test.sh GAME DATA_DIR [SHOTS]
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

game=$(realpath "$1")
data=$2
shots=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-full-screen-XXXXXX")
game_pid=""

source "$(dirname "${BASH_SOURCE[0]}")/../lib/window_test.sh"

require_tools Xvfb xdotool xwininfo import convert
[ -x "$game" ] || fail "no game at $game"
[ -d "$data" ] || fail "no generated data at $data (build the whole project first)"

if ! start_private_display "$work" 1600x900x24; then
  echo "SKIP: Xvfb could not start a virtual display: $(tail -n 3 "$work/xvfb.log" 2>/dev/null | tr '\n' ' ')"
  exit 77
fi

mkdir -p "$work/play"
ln -s "$(cd "$data" && pwd)" "$work/play/data"
(cd "$work/play" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window "$game_pid"

# "X Y WIDTH HEIGHT" of the game's window on the screen.
placed() {
  xwininfo -id "$window" 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
         END {print x, y, w, h}'
}
# The share of exactly black pixels in the screen's lower right corner, where the picture shows the town.
bare_corner() {
  import -window root "$work/$1.png" 2>>"$work/import.log" || fail "cannot take the screenshot $1"
  [ -n "$shots" ] && cp "$work/$1.png" "$shots/$1.png"
  convert "$work/$1.png" -crop 320x180+1280+720 +repage -fill white +opaque black -fill black -opaque black \
    -negate -format '%[fx:mean]' info:
}
# Waits until the window stands at WANTED ("X Y WIDTH HEIGHT", a pattern), saying WHAT.
wait_placed() {
  local wanted=$1 what=$2 until seen=""
  until=$(deadline 180)
  while before "$until"; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what: $(tail -n 5 "$work/game.log")"
    seen=$(placed)
    # shellcheck disable=SC2053 # a pattern on purpose
    [[ $seen == $wanted ]] && return 0
    sleep 0.1
  done
  fail "waited in vain for $what: the window stands at '$seen' (x y width height), not '$wanted'"
}
# Waits until the picture reaches the screen's lower right corner (the title fades in from black).
wait_filled() {
  local name=$1 until black=1
  until=$(deadline 180)
  while before "$until"; do
    black=$(bare_corner "$name")
    awk -v b="$black" 'BEGIN { exit !(b < 0.5) }' && return 0
    sleep 0.2
  done
  fail "the picture does not reach the screen's lower right corner ($black of it stays black): see $name.png"
}

wait_placed "0 0 1600 900" "the full-screen window to cover the screen"
wait_filled started-full
key alt+Return
wait_placed "* * 1280 720" "Alt+Enter to give the game its 1280 x 720 window"
key F11
wait_placed "0 0 1600 900" "F11 to cover the screen again"
wait_filled back-to-full
echo "the full-screen window covers the screen and its picture fills it, at start and after switching"
