# Sourced by the tests that open the real game window.
#   start_private_display WORK [GEOMETRY]
# starts an Xvfb of the test's own, on a display number the server picks and
# reports itself (-displayfd), never reset between clients (-noreset), and
# returns once a client has talked to it, with DISPLAY set and SDL held to X11:
# a display that does not work is then a failure, never a quiet fall-back to an
# invisible window. Sets xvfb_pid; returns 1 when no server could be started.
start_private_display() {
  local work=$1 geometry=${2:-1600x900x24} display="" _
  : >"$work/displayfd"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$geometry" 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # A busy machine may take several seconds to bring a server up.
  for _ in $(seq 600); do
    display=$(head -n 1 "$work/displayfd")
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$display" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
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
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  return 1
}
