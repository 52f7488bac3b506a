# Sourced by the tests that run the real game: a private virtual X display, the
# game's window on it, and the game's end. The sourcing script defines
# fail MESSAGE, which must not return, and sends the game's output to $work/game.log.
#
#   require_tools TOOL...                  fails naming the first one missing
#   start_private_display WORK [GEOMETRY]  sets xvfb_pid and DISPLAY; 1 when no server starts
#   stop_private_display [SIGNAL]          ends the server (TERM unless told) and waits for it
#   wait_for_window PID                    sets window to the game's visible window
#   wait_for_exit PID [TENTHS]             0 once PID has ended, 1 while it still runs
#
# A busy machine may take seconds for any of these: they poll, never sleep a fixed time.

xvfb_pid=""
window=""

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
  for _ in $(seq 600); do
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
  for _ in $(seq 600); do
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
  local pid=$1 _
  window=""
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared: $(tail -n 5 "$work/game.log" 2>/dev/null)"
    window=$(xdotool search --onlyvisible --name '^Prism_Dash$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  fail "no window called Prism_Dash appeared"
}

wait_for_exit() {
  local pid=$1 tenths=${2:-300} _
  for _ in $(seq "$tenths"); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$pid" 2>/dev/null
}
