# Sourced by a test of the real game in a window, once it has set work (its own
# folder, removed at the end), shots (where to keep screenshots, or empty) and
# game_pid (empty until the game runs), and cleanup_also where the end asks for
# more than the game, the display and the folder gone. Brings tests/lib/xvfb.sh and:
#   fail MESSAGE                 keeps the folder as $work.kept and exits 1
#   shot NAME                    the window as $work/NAME.png (and in $shots)
#   key KEY...                   xdotool keys to the window, while the game runs
#   share NAME W H X Y COLOUR    the share of a box's pixels that are exactly one colour
#   bright NAME W H X Y          the share of a box's pixels brighter than 40% grey
#   nonzero VALUE                true when VALUE > 0
#   wait_for NAME WHAT TEST...   screenshots as NAME until TEST NAME holds ($tries, 480)

fail() {
  echo "FAIL: $*" >&2
  echo "screenshots and logs were in $work (kept as $work.kept)" >&2
  cp -r "$work" "$work.kept" 2>/dev/null
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# A game still there at the end is past asking: a paused one would wait for its display.
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  if declare -F cleanup_also >/dev/null; then cleanup_also; fi
  stop_private_display
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

shot() {
  import -window "$window" "$work/$1.png" 2>>"$work/import.log" || fail "cannot take the screenshot $1"
  [ -n "$shots" ] && cp "$work/$1.png" "$shots/$1.png"
  return 0
}
key() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(tail -n 5 "$work/game.log")"
  xdotool key --window "$window" "$@"
}
share() {
  convert "$work/$1.png" -crop "$2x$3+$4+$5" +repage -fill black +opaque "$6" -fill white -opaque "$6" \
    -format '%[fx:mean]' info:
}
bright() {
  convert "$work/$1.png" -crop "$2x$3+$4+$5" +repage -colorspace gray -threshold 40% -format '%[fx:mean]' info:
}
nonzero() { awk -v a="$1" 'BEGIN { exit !(a > 0) }'; }
# The game counts frames, and a busy machine makes frames slow, so this waits
# for what is shown, never for a fixed time.
wait_for() {
  local name=$1 what=$2 _
  shift 2
  for _ in $(seq "${tries:-480}"); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what: $(tail -n 5 "$work/game.log")"
    shot "$name"
    "$@" "$name" && return 0
    sleep 0.1
  done
  fail "waited in vain for $what"
}
