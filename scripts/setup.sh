#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine:
#   scripts/setup.sh play      install what is missing, build, generate the data, start the windowed game
#   scripts/setup.sh test      the same set-up, then the whole test suite
#   scripts/setup.sh sanitize  the test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-play}

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev zlib1g-dev
  libcairo2-dev libmp3lame-dev libmpg123-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth xdotool x11-utils imagemagick
)

install_missing_packages() {
  local missing=()
  for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

# A Wayland session, or an X server that answers.
display_available() {
  [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1
  fi
}

jobs=$(nproc 2>/dev/null || echo 2)

case "$mode" in
  play)
    install_missing_packages
    build "$root/build"
    if ! display_available; then
      echo "prismdash: built in $root/build, but there is no display to open its window on (DISPLAY/WAYLAND_DISPLAY unset or unreachable)" >&2
      exit 1
    fi
    cd "$root/build" && exec ./prismdash-windowed
    ;;
  test)
    install_missing_packages
    build "$root/build"
    cd "$root/build" && ctest --output-on-failure -j "$jobs"
    ;;
  sanitize)
    install_missing_packages
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    build "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DPRISMDASH_SANITIZE=ON
    cd "$root/build-sanitize" && ctest --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: scripts/setup.sh play|test|sanitize" >&2
    exit 2
    ;;
esac
