#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own.
#   on_virtual_display.sh PROGRAM [ARGS...]
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-display-XXXXXX")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../lib/xvfb.sh"
trap 'stop_private_display; rm -rf "$work"' EXIT
require_tools Xvfb xdotool
if ! start_private_display "$work"; then
  echo "SKIP: Xvfb could not start a virtual display: $(tail -n 3 "$work/xvfb.log" 2>/dev/null | tr '\n' ' ')"
  exit 77
fi
SDL_AUDIODRIVER=dummy "$@"
