#!/usr/bin/env bash
# Runs prismdash-window-run-bench in a real X window on a virtual display, with
# no sound device (the dummy driver still runs the music callback).
#   tools/bench/window_run_bench.sh [BUILD_DIR] [--frames N] [--warmup N] [--dark]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
shift || true
bench="$build/tools/prismdash-window-run-bench"
[ -x "$bench" ] || { echo "no $bench: build the project first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: run scripts/setup.sh test, which installs it" >&2; exit 1; }

xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null' EXIT
for display in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
  Xvfb ":$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    xdpyinfo -display ":$display" >/dev/null 2>&1 && break
    sleep 0.1
  done
  if xdpyinfo -display ":$display" >/dev/null 2>&1; then
    export DISPLAY=":$display"
    break
  fi
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "Xvfb could not start a virtual display" >&2; exit 1; }

cd "$build"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ${BENCH_WRAPPER:-} "$bench" "$@"
