#!/usr/bin/env bash
# A read-only home: the records folder of an installed game cannot be made.
# The real game still opens its window and plays, says once on stderr and on
# screen why the records cannot be kept and where it tried, keeps them in
# memory, and writes nothing into the (read-only) folder it was started from.
#   read_only_home_test.sh GAME DATA_DIR
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

game=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-rohome-XXXXXX")
game_pid=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../lib/xvfb.sh"

cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  stop_private_display
  wait 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

require_tools Xvfb xdotool xprop import convert

# Where the records would go lies under a plain file: no user, root included,
# can make a folder there. The working folder is read-only as well (root
# could still write in it: that it stays empty is what is checked).
echo "not a folder" >"$work/home"
mkdir -p "$work/here"
chmod 555 "$work/here"
records="$work/home/.local/share/prismdash"

start_private_display "$work" 1280x720x24 || { echo "SKIP: Xvfb could not start a virtual display"; exit 77; }
(cd "$work/here" && exec env -u XDG_DATA_HOME HOME="$work/home" PRISMDASH_DATA="$data" SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS=detect_leaks=0 "$game") >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window "$game_pid"
# The windowed program's window carries the class the desktop entry names, as the full-screen one's does.
wm_class=$(xprop -id "$window" WM_CLASS 2>&1)
[ "$wm_class" = 'WM_CLASS(STRING) = "prismdash", "prismdash"' ] || fail "the window's class: $wm_class"

# The notice is drawn in orange along the bottom of the screen: some of its
# pixels must show there, whatever the scene behind it.
notice_shown() {
  import -window "$window" "$work/screen.png" 2>/dev/null || return 1
  local share
  share=$(convert "$work/screen.png" -resize 1280x720! -gravity south -crop 1280x40+0+0 +repage \
    -fuzz 12% -fill white -opaque 'rgb(255,200,120)' -fill black +opaque white -format '%[fx:mean]' info: 2>/dev/null)
  echo "$share" >"$work/share"
  awk -v a="$share" 'BEGIN { exit !(a > 0.004) }'
}
shown=""
until=$(deadline 240)
while before "$until"; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
  notice_shown && { shown=yes; break; }
  sleep 0.1
done
[ -n "$shown" ] || fail "the notice never showed at the bottom of the screen (share of its colour $(cat "$work/share" 2>/dev/null))"

kill -HUP "$game_pid"
wait_for_exit "$game_pid" || fail "the game did not end on a hang-up"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with $status: $(cat "$work/game.log")"
expected="prismdash: cannot keep the records in $records ($work/home: a file, not a folder); this session's records, settings and replays stay in memory"
[ "$(cat "$work/game.log")" = "$expected" ] || fail "stderr was not the one line
$expected
but:
$(cat "$work/game.log")"
[ -z "$(ls -A "$work/here")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$work/here")"
echo "played with its records in memory; told once: $(cat "$work/game.log")"
