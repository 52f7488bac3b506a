#!/usr/bin/env bash
# Racing in the real window on a virtual X display, keyboard alone (xdotool). The
# player's records hold stage 1's shipped finishing run as their best (save.ini and
# its record replay in replays/). The game plays that run with --replay: the HUD
# shows the split delta against the best at the first split, and the run's result
# waits with the race prompt. R there starts the player's own run of stage 1 with
# the watched run as its ghost: the time from the key to GO is measured and
# printed, never held to a limit. The light key, held from the intro for a few
# seconds, keeps the ghost in the screenshots. The new run is the player's: it
# ends (no one plays it further) with the retry prompt, is recorded in replays/, and leaves the records
# as they were; the stage list shows stage 1's best.
#   windowed_race_test.sh GAME DATA_DIR SIM [SHOTS]
# With SHOTS, the screenshots looked at are kept there.
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

game=$(realpath "$1")
data=$(realpath "$2")
sim=$(realpath "$3")
shots=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-race-XXXXXX")
game_pid=""

source "$(dirname "${BASH_SOURCE[0]}")/../lib/window_test.sh"

require_tools Xvfb xdotool import convert
[ -x "$game" ] || fail "no game at $game"
[ -x "$sim" ] || fail "no headless player at $sim"
[ -d "$data" ] || fail "no generated data at $data (build the whole project first)"
target="$data/ghosts/timeattack1.replay"
[ -f "$target" ] || fail "no shipped finishing run at $target"

# The player's best of stage 1 is the shipped run: the headless player plays it into save.ini
# (played, not verified: a verified run keeps no records).
mkdir -p "$work/play/replays"
ln -s "$(cd "$data" && pwd)" "$work/play/data"
"$sim" --dir "$work/play" --replay "$target" >"$work/sim.log" 2>&1 ||
  fail "the headless player did not play the shipped run: $(cat "$work/sim.log")"
best_line=$(grep -o '[0-9]*:[0-9][0-9]:[0-9][0-9]' "$work/sim.log" | tail -n 1)
[ -n "$best_line" ] && [ -f "$work/play/save.ini" ] ||
  fail "the shipped run did not finish into save.ini: $(cat "$work/sim.log")"
cp "$target" "$work/play/replays/20260101_120000_timeattack1_${best_line//:/-}_record.replay"
save_before=$(md5sum <"$work/play/save.ini")

if ! start_private_display "$work"; then
  echo "SKIP: Xvfb could not start a virtual display: $(tail -n 3 "$work/xvfb.log" 2>/dev/null | tr '\n' ' ')"
  exit 77
fi

(cd "$work/play" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec "$game" --replay "$target") \
  >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window "$game_pid"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# The split delta in its colour under the clock: green ahead of the best (or level), red behind.
split_delta() { nonzero "$(share "$1" 260 40 30 52 "rgb(70,235,100)")" || nonzero "$(share "$1" 260 40 30 52 "rgb(245,75,65)")"; }
# The prompt line under the result, in its light grey.
result_prompt() { nonzero "$(share "$1" 900 24 190 600 "rgb(220,220,230)")"; }
in_run() { ! result_prompt "$1"; }
title_shown() { nonzero "$(share "$1" 1280 30 0 686 "rgb(236,240,252)")"; }
now() { date +%s.%N; }

wait_for split_delta "the split delta on the HUD at the first split" split_delta
tries=1200 wait_for watched_end "the watched run's result with the race prompt" result_prompt

# From the key to GO. The intro's banner is watched in a small cut of the window, taken as
# fast as the machine allows: Ready before GO, then GO, which fades within a second.
banner() { import -window "$window" -crop 200x50+1020+295 +repage "$work/banner.png" 2>>"$work/import.log"; }
# In the cut, GO's O reaches right of where Ready ever stands; Ready stands left of it.
go_in_cut() { nonzero "$(bright banner 18 40 166 5)"; }
ready_in_cut() { nonzero "$(bright banner 150 30 10 10)"; }
sleep 0.5
pressed=$(now)
key r
ready_seen=""
go_seen=""
until=$(deadline 600)
while before "$until"; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended after R: $(tail -n 5 "$work/game.log")"
  taken=$(now)
  banner || fail "cannot take the banner's cut"
  if go_in_cut; then
    go_seen=$taken
    break
  elif ready_in_cut; then
    # The light key held from the intro on runs the runner as the watched run did, near its ghost.
    [ -n "$ready_seen" ] || xdotool keydown --window "$window" z
    ready_seen=$taken
  elif [ -n "$ready_seen" ]; then
    break # GO came and went between two cuts: the run is under way
  fi
done
[ -n "$ready_seen" ] || fail "Ready never showed after R"
[ -n "$go_seen" ] || echo "GO faded between two cuts of the window: the later bound is the first cut without Ready"
retry_time=$(awk -v a="$pressed" -v b="$ready_seen" -v c="${go_seen:-$taken}" \
  'BEGIN { printf "after %.2f s and by %.2f s (214 frames are %.2f s at 60 frames a second)", b - a, c - a, 214 / 60 }')
echo "retry: GO showed $retry_time"
shot go

# With the light key held, the ghost stays in sight: above the runner at first, then ahead of it.
sleep 1
shot ghost_early
sleep 2
shot ghost
xdotool keyup --window "$window" z
grep -q "no ghost" "$work/game.log" && fail "the race had no ghost: $(cat "$work/game.log")"

tries=2400 wait_for live_end "the player's run to end with the retry prompt" result_prompt
key x
tries=600 wait_for title "the title after the run" title_shown
sleep 0.5
key Right
sleep 0.3
key x
sleep 1
shot stage_list
key Escape
wait_for_exit "$game_pid" 300 || fail "Escape on the title did not end the game"
game_pid=""

[ "$(md5sum <"$work/play/save.ini")" = "$save_before" ] || fail "a run that set no record changed save.ini"
[ "$(ls "$work/play/replays" | wc -l)" -eq 2 ] ||
  fail "the raced run left no replay of its own beside the best: $(ls "$work/play/replays")"
echo "PASS: split delta while watching, the watched run raced as a ghost after R; from R to GO $retry_time"
