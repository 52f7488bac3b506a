#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds it, lintian finds no error in it, and
# extracted with dpkg-deb -x it holds the game where Debian and the desktop
# look for it (the programs in /usr/games),
# depends on the libraries the binaries link (and the font the text is drawn
# with), and its binary, run from another folder, finds its data.
#   debian_package_test.sh BUILD_DIR
set -uo pipefail

build=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-deb-XXXXXX")
game_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../lib/xvfb.sh"

require_tools cpack dpkg-deb dpkg-shlibdeps lintian

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
packages=("$work"/out/prismdash_*.deb)
[ "${#packages[@]}" -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single prismdash_*.deb: $(ls "$work/out")"
package=${packages[0]}

lintian --fail-on error "$package" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep '^E:' "$work/lintian.log" || tail -n 5 "$work/lintian.log")"

depends=$(dpkg-deb -f "$package" Depends)
for needed in libsdl2 libsdl2-mixer libsdl2-ttf libpng16 libmpg123 fonts-dejavu-core; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$package" Section)" = games ] || fail "section $(dpkg-deb -f "$package" Section)"

dpkg-deb -x "$package" "$work/x" || fail "dpkg-deb -x failed"
for file in usr/games/prismdash usr/games/prismdash-windowed usr/share/prismdash/data/image/title/credit.png \
            usr/share/prismdash/data/ghosts/timeattack1.replay \
            usr/share/applications/io.github.prismdash.Prismdash.desktop \
            usr/share/metainfo/io.github.prismdash.Prismdash.metainfo.xml usr/share/man/man6/prismdash.6.gz \
            usr/share/icons/hicolor/256x256/apps/io.github.prismdash.Prismdash.png \
            usr/share/doc/prismdash/copyright usr/share/doc/prismdash/changelog.gz; do
  [ -e "$work/x/$file" ] || fail "the package lacks /$file"
done
# Only the game: nothing from the build, the tests or the tools.
stray=$(cd "$work/x" && find . -type f | grep -v -E '^\./usr/(games/prismdash(-windowed)?|share/(prismdash/(data|screenshots)|applications|metainfo|man/man6|icons/hicolor|doc/prismdash)/)')
[ -z "$stray" ] || fail "the package holds more than the game: $stray"

# The extracted game, started from elsewhere, finds its data and keeps its records.
mkdir -p "$work/elsewhere" "$work/home"
(cd "$work/elsewhere" && HOME="$work/home" XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS=detect_leaks=0 exec "$work/x/usr/games/prismdash-windowed") >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_hang_up_watch "$game_pid" || fail "the extracted game never got ready: $(tail -n 5 "$work/game.log")"
kill -HUP "$game_pid" 2>/dev/null
wait_for_exit "$game_pid" || fail "the extracted game did not end on a hang-up"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the extracted game exited with $status: $(tail -n 5 "$work/game.log")"
[ "$(stat -c %s "$work/xdg/prismdash/save.ini" 2>/dev/null)" = 104 ] || fail "no save.ini in \$XDG_DATA_HOME/prismdash"
[ ! -s "$work/game.log" ] || fail "the extracted game complained: $(head -n 3 "$work/game.log")"

echo "$(basename "$package"): $(stat -c %s "$package") bytes, $(dpkg-deb -f "$package" Installed-Size) KB installed; Depends: $depends"
