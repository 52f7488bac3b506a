#!/usr/bin/env bash
# The game as a player gets it from `cmake --install`: installed under a
# temporary DESTDIR, started by its desktop entry's Exec line from a folder
# without data, it shows the title on a virtual display and keeps save.ini in
# $XDG_DATA_HOME/prismdash; with no data anywhere it says so in one line and
# exits 1; its command line answers --version, --help and a wrong option.
#   installed_game_test.sh BUILD_DIR SIM
# Exits 77 (skipped) only when no virtual display can be started at all.
set -uo pipefail

build=$(realpath "$1")
sim=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-installed-XXXXXX")
game_pid=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../lib/xvfb.sh"

cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  stop_private_display
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

root="$work/root"
prefix=/usr/local
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
installed="$root$prefix"
for file in bin/prismdash bin/prismdash-windowed share/prismdash/data/image/title/credit.png \
            share/prismdash/data/se/jump1.wav share/prismdash/data/bgm/TitleSong.mp3 \
            share/prismdash/data/ghosts/timeattack1.replay \
            share/applications/io.github.prismdash.Prismdash.desktop \
            share/metainfo/io.github.prismdash.Prismdash.metainfo.xml share/man/man6/prismdash.6.gz \
            share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/io.github.prismdash.Prismdash.png \
            share/icons/hicolor/scalable/apps/io.github.prismdash.Prismdash.svg; do
  [ -e "$installed/$file" ] || fail "not installed: $prefix/$file"
done
for size in 32 48 64 128 256; do
  [ "$(identify -format '%wx%h' "$installed/share/icons/hicolor/${size}x${size}/apps/io.github.prismdash.Prismdash.png")" = "${size}x${size}" ] ||
    fail "the ${size}x${size} icon has another size"
done
desktop="$installed/share/applications/io.github.prismdash.Prismdash.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --pedantic --no-net "$installed/share/metainfo/io.github.prismdash.Prismdash.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli refused the metainfo: $(cat "$work/appstream.log")"
man -l "$installed/share/man/man6/prismdash.6.gz" 2>&1 | grep -q -- '--fullscreen' || fail "the man page does not read"

game="$installed/bin/prismdash"
mkdir -p "$work/elsewhere" "$work/home"
export HOME="$work/home"
unset PRISMDASH_DATA XDG_DATA_HOME

# The command line, before anything opens.
version=$(cd "$work/elsewhere" && "$game" --version) || fail "--version failed"
[[ "$version" =~ ^prismdash\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said '$version'"
(cd "$work/elsewhere" && "$game" --help) | grep -q -- '--windowed' || fail "--help shows no usage"
(cd "$work/elsewhere" && "$game" --bogus >"$work/out.log" 2>"$work/err.log")
status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited with $status"
[ ! -s "$work/out.log" ] || fail "an unknown option wrote on stdout"
[ "$(head -n 1 "$work/err.log")" = "prismdash: unknown option '--bogus'" ] || fail "unknown option: $(head -n 1 "$work/err.log")"
grep -q '^usage: ' "$work/err.log" || fail "no usage after an unknown option"

# No data anywhere: one line naming the places, status 1, no window.
mkdir -p "$work/bare/bin"
cp "$game" "$work/bare/bin/prismdash"
(cd "$work/elsewhere" && DISPLAY= "$work/bare/bin/prismdash" >"$work/out.log" 2>"$work/err.log")
status=$?
[ "$status" -eq 1 ] || fail "without data the game exited with $status: $(cat "$work/err.log")"
[ "$(grep -c . "$work/err.log")" -eq 1 ] || fail "without data, not one line: $(cat "$work/err.log")"
for place in "./data" "$work/bare/bin/../share/prismdash/data"; do
  grep -qF "$place" "$work/err.log" || fail "the no-data line does not name $place: $(cat "$work/err.log")"
done
[ ! -e "$work/home/.local" ] || fail "the game made a records folder without data"

# A screen of the canvas's own size: without a window manager nothing else
# would give the full-screen window the whole screen.
start_private_display "$work" 1280x720x24 || { echo "SKIP: Xvfb could not start a virtual display"; exit 77; }

# Started the way a desktop starts it: the entry's Exec line, found on PATH.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
[ "$exec_line" = prismdash ] || fail "the desktop entry runs '$exec_line'"
export XDG_DATA_HOME="$work/xdg"
(cd "$work/elsewhere" && PATH="$installed/bin:$PATH" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec $exec_line) \
  >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window "$game_pid"
# Docks pair the window with the entry by the class the entry names.
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
wm_class=$(xprop -id "$window" WM_CLASS 2>&1)
[ "$wm_class" = "WM_CLASS(STRING) = \"$startup_class\", \"$startup_class\"" ] ||
  fail "the window's class ($wm_class) is not the entry's StartupWMClass ($startup_class)"
records="$work/xdg/prismdash"
[ "$(stat -c %a "$records" 2>/dev/null)" = 700 ] || fail "no records folder $records of mode 700"

# The title, as the headless player draws it once the credits are over, is
# what the window must come to show, at whatever size it was given.
mkdir -p "$work/reference"
ln -s "$installed/share/prismdash/data" "$work/reference/data"
"$sim" --dir "$work/reference" --frames 400 --screenshot 400:"$work/title.png" >"$work/sim.log" 2>&1 ||
  fail "the headless player could not draw the title: $(tail -n 3 "$work/sim.log")"
away=1
until=$(deadline 300)
while before "$until"; do
  sleep 0.5
  import -window "$window" "$work/screen.png" 2>/dev/null || continue
  convert "$work/screen.png" -resize 1280x720! "$work/seen.png"
  away=$(compare -metric RMSE "$work/seen.png" "$work/title.png" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/')
  awk -v a="$away" 'BEGIN { exit !(a < 0.02) }' && break
done
awk -v a="$away" 'BEGIN { exit !(a < 0.02) }' || fail "the screen never showed the title (RMSE $away from it)"

kill -HUP "$game_pid"
wait_for_exit "$game_pid" || fail "the game did not end on a hang-up"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with $status: $(tail -n 5 "$work/game.log")"
[ "$(stat -c %s "$records/save.ini" 2>/dev/null)" = 104 ] || fail "no 104-byte save.ini in $records"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$work/elsewhere")"
grep -q 'cannot load' "$work/game.log" && fail "a data file did not load: $(grep 'cannot load' "$work/game.log")"

echo "installed $(du -sk "$root" | cut -f1) KB; the window showed the title (RMSE $away); records in \$XDG_DATA_HOME/prismdash"
