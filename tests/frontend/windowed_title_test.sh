#!/usr/bin/env bash
# Plays the real windowed game on a virtual X display: the title menu must come up after
# the credits, and Left with X held must start a MUGEN run behind the curtain.
# With SIM, the run must have left a replay that the headless player reproduces exactly,
# and that the game plays again in its window with --replay.
#   windowed_title_test.sh GAME DATA_DIR [SIM]
# A cross build's Windows programs run through PRISMDASH_EMULATOR (wine, in a
# WINEPREFIX of the test's own).
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

game=$(realpath "$1")
data=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-windowed-XXXXXX")
game_pid=""
read -r -a emulator <<<"${PRISMDASH_EMULATOR:-}"

shots=""
# Wine's server outlives the game it ran.
cleanup_also() { [ ${#emulator[@]} -gt 0 ] && wineserver -k 2>/dev/null; }

source "$(dirname "${BASH_SOURCE[0]}")/../lib/window_test.sh"

require_tools Xvfb xdotool import compare convert
[ -x "$game" ] || fail "no game at $game"
[ -d "$data" ] || fail "no generated data at $data (build the whole project first)"

if ! start_private_display "$work"; then
  echo "SKIP: Xvfb could not start a virtual display: $(tail -n 3 "$work/xvfb.log" 2>/dev/null | tr '\n' ' ')"
  exit 77
fi

# Wine makes its prefix on the first start, which takes longer than a window may.
# Its programs draw with SDL's Windows driver, which Wine shows on the display.
if [ ${#emulator[@]} -gt 0 ]; then
  export SDL_VIDEODRIVER=windows
  "${emulator[@]}" cmd /c exit >/dev/null 2>&1 </dev/null || fail "the emulator does not start: ${emulator[*]}"
fi

# The game reads data/ and writes save.ini in its working directory.
mkdir -p "$work/play"
ln -s "$(cd "$data" && pwd)" "$work/play/data"
(cd "$work/play" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec "${emulator[@]}" "$game") >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window "$game_pid"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

shot() {
  import -window "$window" "$work/$1.png" 2>>"$work/import.log" || fail "cannot take the screenshot $1"
}
spread() { convert "$work/$1.png" -colorspace Gray -format '%[fx:standard_deviation]' info:; }
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'; }
shot_difference() { difference "$work/$1.png" "$work/$2.png"; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The far right of the closed curtain is its seventh upper bar, in (30, 30, 255).
curtain_blue() {
  convert "$work/$1.png" -format '%[fx:int(255*p{1200,300}.r)] %[fx:int(255*p{1200,300}.g)] %[fx:int(255*p{1200,300}.b)]' info: |
    awk '{ exit !($1 < 90 && $2 < 90 && $3 > 200) }'
}

# The game counts frames, and a busy machine makes frames slow: wait for what is shown,
# never for a fixed time. The title is there once the picture holds still, is not flat,
# and is not the credit image at the peak of its fade.
credit="$data/image/title/credit.png"
title_seen=""
shot previous
attempt=0
until=$(deadline 300)
while before "$until"; do
  attempt=$((attempt + 1))
  sleep 0.5
  shot title
  if above 0.01 "$(shot_difference previous title)" && above "$(spread title)" 0.03 &&
     { [ ! -f "$credit" ] || above "$(difference "$work/title.png" "$credit")" 0.05; }; then
    title_seen=$attempt
    break
  fi
  cp "$work/title.png" "$work/previous.png"
done
[ -n "$title_seen" ] || fail "the title menu never settled on screen (last spread $(spread title))"
title_spread=$(spread title)

# Left selects MUGEN and X confirms it. The menu acts on held keys, so they stay down until
# the screen answers: the curtain closing, or, when a slow machine's screenshots miss the
# curtain, the run itself. Held any longer, X would jump through the run and end it.
xdotool keydown Left x
keys_down="yes"
release_keys() {
  if [ -n "$keys_down" ]; then
    xdotool keyup x Left
    keys_down=""
  fi
}

# The curtain closes, the run starts behind it and the curtain opens over the moving world.
curtain_seen="no"
left_title=""
run_seen=""
attempt=0
until=$(deadline 300)
while before "$until"; do
  attempt=$((attempt + 1))
  shot run
  change=$(shot_difference title run)
  if curtain_blue run; then
    curtain_seen="yes"
    left_title="yes"
    release_keys
  elif above "$change" 0.08; then
    left_title="yes"
    release_keys
    sleep 0.5
    shot run2
    if ! curtain_blue run2 && above "$(shot_difference run run2)" 0.002; then
      run_seen=$attempt
      break
    fi
  fi
  sleep 0.2
done
release_keys
[ -n "$run_seen" ] || fail "no moving run followed the MUGEN confirm (title left: ${left_title:-no}, curtain seen: $curtain_seen)"
run_change=$(shot_difference title run)
above "$(spread run)" 0.05 || fail "the run screen is flat"

kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the run: $(tail -n 5 "$work/game.log")"
# Held until the game has seen it: a slow frame could miss a quick tap.
xdotool keydown Escape
wait_for_exit "$game_pid"
ended=$?
xdotool keyup Escape
[ "$ended" -eq 0 ] || fail "Escape did not end the game"
wait "$game_pid"
status=$?
game_pid=""
read -r -a emulator <<<"${PRISMDASH_EMULATOR:-}"
[ "$status" -eq 0 ] || fail "the game exited with $status: $(tail -n 5 "$work/game.log")"
[ -s "$work/play/save.ini" ] || fail "no save.ini after the game ended"

# The game plays the replay in its window and ends by itself after the run's last
# frame; save.ini and replays/ stay as the player left them. A replay that cannot be
# read is one line on stderr and status 2, before any window opens.
watch_replay() {
  local file=$1 before status moving=""
  before=$(md5sum <"$work/play/save.ini")
  (cd "$work/play" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec "${emulator[@]}" "$game" --replay "$file") >"$work/watch.log" 2>&1 &
  game_pid=$!
  window=""
  local until
  until=$(deadline 180)
  while before "$until"; do
    window=$(xdotool search --onlyvisible --name '^Prism_Dash$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || fail "watching: no window appeared: $(tail -n 5 "$work/watch.log")"
  xdotool windowfocus "$window" 2>/dev/null
  # The run moves on screen while the replay plays (screenshots may miss a short one).
  shot watch1
  until=$(deadline 180)
  while before "$until"; do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.3
    shot watch2 2>/dev/null || break
    if ! curtain_blue watch2 && above "$(spread watch2)" 0.05 && above "$(shot_difference watch1 watch2)" 0.002; then
      moving="yes"
      break
    fi
    cp "$work/watch2.png" "$work/watch1.png"
  done
  until=$(deadline 300)
  while before "$until"; do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "watching: the game did not end after the replay's last frame"
  wait "$game_pid"
  status=$?
  game_pid=""
read -r -a emulator <<<"${PRISMDASH_EMULATOR:-}"
  [ "$status" -eq 0 ] || fail "watching: the game exited with $status: $(tail -n 5 "$work/watch.log")"
  [ "$(md5sum <"$work/play/save.ini")" = "$before" ] || fail "watching a replay changed save.ini"
  [ "$(ls "$work/play/replays" | wc -l)" -eq 1 ] || fail "watching a replay recorded another: $(ls "$work/play/replays")"

  printf 'prismdash-replay 7 game=x\n' >"$work/bad.replay"
  (cd "$work/play" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "${emulator[@]}" "$game" --replay "$work/bad.replay") >"$work/bad.log" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "a bad replay gave status $status, not 2: $(cat "$work/bad.log")"
  [ "$(wc -l <"$work/bad.log")" -eq 1 ] && grep -q "^prismdash: .*bad.replay:1: replay format '7'" "$work/bad.log" ||
    fail "a bad replay is not one line naming the problem: $(cat "$work/bad.log")"
  watch_result="run seen moving: ${moving:-no, the replay was too short for the screenshots}"
}

replay_result=""
if [ -n "${3:-}" ]; then
  replays=("$work"/play/replays/*.replay)
  [ -f "${replays[0]}" ] || fail "the run left no replay in replays/"
  [ "${#replays[@]}" -eq 1 ] || fail "one run left ${#replays[@]} replays: ${replays[*]}"
  mkdir -p "$work/verify"
  ln -s "$(cd "$data" && pwd)" "$work/verify/data"
  ASAN_OPTIONS=detect_leaks=0 "${emulator[@]}" "$3" --replay "${replays[0]}" --verify --no-draw --dir "$work/verify" >"$work/verify.log" 2>&1 ||
    fail "the headless player did not reproduce $(basename "${replays[0]}"): $(tail -n 3 "$work/verify.log")"
  replay_result="; replay $(basename "${replays[0]}") ($(stat -c %s "${replays[0]}") bytes) reproduced: $(head -n 1 "$work/verify.log")"
  watch_replay "${replays[0]}"
  replay_result="$replay_result; watched in the window to its end ($watch_result)"
fi

echo "title settled (grey spread $title_spread); curtain seen: $curtain_seen; run vs title RMSE $run_change$replay_result"
