#!/usr/bin/env bash
# The real game started wrongly answers in one line on stderr and exit status
# 1, before any window shows: a data folder that lacks files or holds damaged
# ones names the first of them, a PRISMDASH_DATA that cannot serve is an error
# even where other data would do, and with no display to open a window on it
# says so itself (no library's complaint beside it, no status 255).
#   bad_starts_test.sh GAME DATA_DIR
set -uo pipefail

game=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-badstart-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A folder of links to every data file: cheap to make and to spoil.
linked_data() {
  rm -rf "$1"
  cp -rs "$data" "$1"
}

# start WHAT EXPECTED [VAR=VALUE...]: runs the game from $work/here with the
# environment given, and checks its one line and status. Without a display the
# window could not open at all, so the dummy video driver stands in for one:
# a check that let the game through would open a window and play on.
start() {
  local what=$1 expected=$2 status
  shift 2
  (cd "$work/here" && env -u PRISMDASH_DATA SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$work/home" \
    XDG_DATA_HOME="$work/xdg" ASAN_OPTIONS=detect_leaks=0 env "$@" timeout 120 "$game") >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1: $(head -c 600 "$work/err")"
  [ "$(grep -c . "$work/err")" -eq 1 ] || fail "$what: not one line on stderr: $(cat "$work/err")"
  grep -qF -- "$expected" "$work/err" || fail "$what: the line lacks '$expected': $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$what: wrote on stdout: $(head -c 300 "$work/out")"
  echo "ok: $what: $(cat "$work/err")"
}
# A refused data folder comes before the records folder is made.
no_records_folder() { [ ! -e "$work/xdg" ] || fail "$1: made a records folder before refusing"; }

mkdir -p "$work/here" "$work/home"

linked_data "$work/partial"
rm "$work/partial/image/title/t_back1.png" "$work/partial/se/foot.wav" "$work/partial/bgm/Time_Dark.mp3"
start "three files missing" \
  "\$PRISMDASH_DATA ($work/partial) is not a usable data folder: 3 of its" PRISMDASH_DATA="$work/partial"
for name in image/title/t_back1.png se/foot.wav bgm/Time_Dark.mp3; do
  grep -qF "$name (missing)" "$work/err" || fail "three files missing: $name is not named: $(cat "$work/err")"
done

linked_data "$work/one"
find "$work/one" -type l ! -path '*/image/title/credit.png' -delete
start "one file of all" "and " PRISMDASH_DATA="$work/one"
grep -qE ': [0-9]+ of its [0-9]+ files are missing or damaged: .*\(missing\), .*\(missing\), .*\(missing\) and [0-9]+ more$' \
  "$work/err" || fail "one file of all: the line does not name the first three and count the rest: $(cat "$work/err")"

linked_data "$work/damaged"
rm "$work/damaged/image/player.png" "$work/damaged/se/jump1.wav" "$work/damaged/bgm/TitleSong.mp3"
echo "not a picture" >"$work/damaged/image/player.png"
: >"$work/damaged/se/jump1.wav"
head -c 4000 /dev/zero >"$work/damaged/bgm/TitleSong.mp3"
start "damaged files" "image/player.png (not a PNG file)" PRISMDASH_DATA="$work/damaged"
for said in "se/jump1.wav (empty)" "bgm/TitleSong.mp3 (not an MP3 file)"; do
  grep -qF "$said" "$work/err" || fail "damaged files: '$said' not said: $(cat "$work/err")"
done

# The working directory's data/ and the installed one would both do: the folder
# the player named is still the one the game must take, or refuse.
ln -s "$data" "$work/here/data"
mkdir -p "$work/empty"
start "an empty PRISMDASH_DATA beside good data" "\$PRISMDASH_DATA ($work/empty) is not a usable data folder" \
  PRISMDASH_DATA="$work/empty"
start "a PRISMDASH_DATA that is not there" "($work/nowhere) is not a usable data folder: there is no such folder" \
  PRISMDASH_DATA="$work/nowhere"
start "a PRISMDASH_DATA that is a file" "is not a usable data folder: it is a file, not a folder" \
  PRISMDASH_DATA="$work/here/data/image/player.png"
rm "$work/here/data"

linked_data "$work/here/data"
rm "$work/here/data/image/gauge_marks.png"
start "a portable ./data missing a file" "./data is not a usable data folder: 1 of its" 
grep -qF "image/gauge_marks.png (missing)" "$work/err" || fail "portable: the missing file is not named: $(cat "$work/err")"
rm -rf "$work/here/data"
no_records_folder "the refused data folders"

# No display at all, then one that does not answer: the game's own line only.
start "no display" "prismdash: cannot open the game window: there is no display" \
  -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR PRISMDASH_DATA="$data"
start "a display that does not answer" "prismdash: cannot open the game window: the X display :97 does not answer" \
  -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR PRISMDASH_DATA="$data" DISPLAY=:97
echo "every bad start answered in one line with status 1"
