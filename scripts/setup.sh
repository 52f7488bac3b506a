#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine:
#   scripts/setup.sh play      install what is missing, build, generate the data, start the windowed game
#   scripts/setup.sh test      the same set-up, then the whole test suite
#   scripts/setup.sh sanitize  the test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/setup.sh fuzz      build the fuzz targets with Clang and run each for FUZZ_SECONDS (default 30)
#   scripts/setup.sh windows   cross-build the Windows release, test it under Wine and write
#                              build-windows/dist/prismdash-<version>-windows-x64.zip
#                              (PRISMDASH_WINDOWS_LIBRARIES=cached-only: stop with status 3 when the
#                              Windows libraries are not built yet, rather than build them)
#   scripts/setup.sh web       build the web release with emscripten, test it under node and in headless
#                              Chromium and write build-web/dist/ and build-web/prismdash-<version>-web.zip
#                              (PRISMDASH_WEB_LIBRARIES=cached-only: stop with status 3 when the web
#                              libraries are not built yet, rather than build them)
#   scripts/setup.sh windows-libraries, web-libraries
#                              install what that release needs and build its libraries only (CI
#                              builds them beside the test suite, which builds the tree)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-play}

packages=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev libpng-dev zlib1g-dev
  libcairo2-dev libmp3lame-dev libmpg123-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth xdotool x11-utils imagemagick
  dpkg-dev debhelper desktop-file-utils appstream lintian man-db
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev libssl-dev libcurl4-openssl-dev
  postgresql-15 chromium chromium-driver python3 python3-selenium
)
# Only the fuzz mode needs these.
fuzz_packages=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)
# And these the Windows mode: the cross compilers, Wine, and what unpacks and builds Debian's sources.
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev make meson unzip)
# And these the web mode: the compiler, and the browser its test drives.
web_packages=(emscripten binaryen nodejs chromium chromium-driver python3-selenium dpkg-dev)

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
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  # Another mode may be installing at the same time (CI builds libraries beside the suite).
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# Our own builds keep the code free of warnings; a packager's build does not need to.
build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DPRISMDASH_WERROR=ON "$@" >/dev/null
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

# Clones in other folders (CI's fresh ones) share the compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Each target starts from its seeds in fuzz/corpus (never written to) and
# fails the run on the first crash, leak or undefined behaviour it finds; the
# input that did it is kept in build-fuzz/crashes/. The targets' own stderr
# (a line per refused file) is closed; sanitizer reports still come through.
run_fuzz_targets() {
  local dir=$1 seconds=${FUZZ_SECONDS:-30}
  mkdir -p "$dir/crashes"
  for target in save-file png wav mp3 input-script replay; do
    local found="$dir/found/$target"
    mkdir -p "$found"
    echo "fuzzing $target for ${seconds} s"
    "$dir/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=2 \
      -artifact_prefix="$dir/crashes/$target-" "$found" "$root/fuzz/corpus/$target" 2>"$dir/fuzz-$target.log" || {
      tail -n 40 "$dir/fuzz-$target.log" >&2
      echo "fuzz-$target failed; the input is in $dir/crashes" >&2
      return 1
    }
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$dir/fuzz-$target.log" | tail -n 2
  done
}

# The Windows release is cross-built with the host build's data (its generators
# run here), tested under Wine in a prefix of its own, and zipped.
windows_release() {
  local prefix status=0 dir=$root/build-windows
  prefix=$(bash "$root/scripts/windows_libraries.sh") || return $?
  if [ -z "$prefix" ] || [[ "$prefix" == *$'\n'* ]] || [ ! -d "$prefix/lib/pkgconfig" ]; then
    echo "prismdash: scripts/windows_libraries.sh handed back no library folder: '$prefix'" >&2
    return 1
  fi
  # New libraries (a new Debian upload) mean a fresh configure: CMake keeps what it found.
  if ! grep -qs "^PRISMDASH_WINDOWS_PREFIX:.*=$prefix\$" "$dir/CMakeCache.txt"; then
    rm -f "$dir/CMakeCache.txt"
  fi
  cmake -S "$root" -B "$dir" -G Ninja -DPRISMDASH_WERROR=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DPRISMDASH_WINDOWS_PREFIX="$prefix" -DPRISMDASH_HOST_DATA="$root/build/data" >/dev/null
  # One Wine server for the whole build and test run: started here, away from the
  # test's output pipes, every program starts in a fraction of a second.
  export WINEPREFIX=$dir/wine WINEDEBUG=-all
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  cmake --build "$dir" && (cd "$dir" && ctest --output-on-failure -j "$jobs") || status=$?
  wineserver -k 2>/dev/null || true
  [ "$status" -eq 0 ] || return "$status"
  (cd "$dir" && cpack >/dev/null) || return $?
  check_zip_licences "$dir"/dist/prismdash-*-windows-x64.zip || return $?
  ls -l "$dir"/dist/prismdash-*-windows-x64.zip
}

# Every licence text the zip's README and copyright name (licenses\X.txt) is in the zip:
# a Windows machine has no /usr/share/common-licenses to look in.
check_zip_licences() {
  local zip=$1 listed named missing=()
  listed=$(unzip -Z1 "$zip") || return 1
  for named in $(unzip -p "$zip" '*/README.txt' '*/licenses/prismdash.txt' |
    grep -o 'licenses[\\/][A-Za-z0-9_.-]*\.txt' | tr '\\' '/' | sort -u); do
    grep -q "/$named\$" <<<"$listed" || missing+=("$named")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "prismdash: the Windows zip names licence texts it lacks: ${missing[*]}" >&2
  return 1
}

# The web release is built with the host build's data, tested under node (the
# golden replays, the finishing runs) and in headless Chromium, and zipped.
web_release() {
  local prefix dir=$root/build-web
  # Debian's emscripten finds its JavaScript modules (acorn) only here, and runs on Debian's Python.
  export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
  prefix=$(bash "$root/scripts/web_libraries.sh") || return $?
  if ! grep -qs "^PRISMDASH_WEB_PREFIX:.*=$prefix\$" "$dir/CMakeCache.txt"; then
    rm -f "$dir/CMakeCache.txt"
  fi
  emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRISMDASH_WERROR=ON \
    -DPRISMDASH_WEB_PREFIX="$prefix" -DPRISMDASH_HOST_DATA="$root/build/data" >/dev/null
  cmake --build "$dir" || return $?
  (cd "$dir" && ctest --output-on-failure -j "$jobs") || return $?
  ls -l "$dir"/dist "$dir"/prismdash-*-web.zip
}

# A release for another platform, built on the host build's data. With only
# cached libraries asked for and none there, nothing else is worth installing.
cross_release() {
  local libraries=$1 script=$2 release=$3
  shift 3
  if [ "$libraries" = "cached-only" ]; then
    bash "$root/scripts/$script" >/dev/null || exit $?
  fi
  packages+=("$@")
  install_missing_packages
  build "$root/build"
  "$release"
}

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
  fuzz)
    packages+=("${fuzz_packages[@]}")
    install_missing_packages
    cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DPRISMDASH_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$root/build-fuzz" --target prismdash-fuzz
    run_fuzz_targets "$root/build-fuzz"
    ;;
  windows)
    cross_release "${PRISMDASH_WINDOWS_LIBRARIES:-}" windows_libraries.sh windows_release "${windows_packages[@]}"
    ;;
  web)
    cross_release "${PRISMDASH_WEB_LIBRARIES:-}" web_libraries.sh web_release "${web_packages[@]}"
    ;;
  windows-libraries)
    packages=("${windows_packages[@]}")
    install_missing_packages
    bash "$root/scripts/windows_libraries.sh"
    ;;
  web-libraries)
    packages=("${web_packages[@]}")
    install_missing_packages
    bash "$root/scripts/web_libraries.sh"
    ;;
  *)
    echo "usage: scripts/setup.sh play|test|sanitize|fuzz|windows|web|windows-libraries|web-libraries" >&2
    exit 2
    ;;
esac
