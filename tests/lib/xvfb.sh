# Sourced by the tests that run the real game: a private virtual X display, the
# game's window on it, and the game's end. The sourcing script defines
# fail MESSAGE, which must not return, and sends the game's output to $work/game.log.
#
#   require_tools TOOL...                  fails naming the first one missing
#   start_private_display WORK [GEOMETRY]  sets xvfb_pid and DISPLAY; 1 when no server starts
#   stop_private_display [SIGNAL]          ends the server (TERM unless told) and waits for it
#   wait_for_window PID                    sets window to the game's visible window
#   wait_for_hang_up_watch PID             0 once PID takes a hang-up as a normal end
#   wait_for_exit PID [SECONDS]            0 once PID has ended, 1 while it still runs (120 s)
#
# A busy machine may take seconds for any of these: they poll, never sleep a fixed time.
# Every wait is for something to be seen, with a limit in seconds so generous
# (minutes) that only a game that is really stuck reaches it:
#   deadline SECONDS                       prints the time ($SECONDS) the wait gives up at
#   before DEADLINE                        true while that time has not come

xvfb_pid=""
window=""

# Scaled by PRISMDASH_TEST_PATIENCE (a whole number, default 1) on a machine slower still.
deadline() { echo $((SECONDS + $1 * ${PRISMDASH_TEST_PATIENCE:-1})); }
before() { [ "$SECONDS" -lt "$1" ]; }

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh test, which installs it"
  done
}

# Starts an Xvfb of the test's own, on a display number the server picks and
# reports itself (-displayfd), never reset between clients (-noreset), and
# returns once a client has talked to it, with DISPLAY set and SDL held to X11:
# a display that does not work is then a failure, never a quiet fall-back to an
# invisible window.
start_private_display() {
  local work=$1 geometry=${2:-1600x900x24} display="" _
  : >"$work/displayfd"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$geometry" 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local until
  until=$(deadline 120)
  while before "$until"; do
    display=$(head -n 1 "$work/displayfd")
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$display" ]; then
    stop_private_display
    return 1
  fi
  export DISPLAY=":$display"
  export SDL_VIDEODRIVER=x11
  # SDL and its libraries want a private runtime folder; the machine's may not be there.
  mkdir -p -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  # The server is ready when a client gets the screen it was asked for.
  local size=${geometry%x*}
  until=$(deadline 120)
  while before "$until"; do
    [ "$(xdotool getdisplaygeometry 2>/dev/null)" = "${size/x/ }" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  stop_private_display
  return 1
}

# With KILL the display is gone at once, the way a crashed server goes.
stop_private_display() {
  [ -n "$xvfb_pid" ] || return 0
  kill "-${1:-TERM}" "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

wait_for_window() {
  local pid=$1 until
  window=""
  until=$(deadline 180)
  while before "$until"; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared: $(tail -n 5 "$work/game.log" 2>/dev/null)"
    window=$(xdotool search --onlyvisible --name '^Prism_Dash$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  fail "no window called Prism_Dash appeared (waited until $SECONDS s into the test)"
}

# The game takes a hang-up as a normal end once it has set up its handler for
# it (the bit of SIGHUP in the caught signals its /proc status shows).
wait_for_hang_up_watch() {
  local pid=$1 until caught
  until=$(deadline 180)
  while before "$until"; do
    caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null) || return 1
    [ -n "$caught" ] || return 1
    (((0x$caught & 1) != 0)) && return 0
    sleep 0.1
  done
  return 1
}

wait_for_exit() {
  local pid=$1 until
  until=$(deadline "${2:-120}")
  while before "$until"; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$pid" 2>/dev/null
}
