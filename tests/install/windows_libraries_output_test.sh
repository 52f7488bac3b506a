#!/usr/bin/env bash
# scripts/windows_libraries.sh from a cold cache, with every tool it runs
# replaced by a stand-in that chatters on standard output as configure scripts
# do ("*** The gtk-config script ... could not be found"): what it prints must
# still be the library folder alone, one line, and nothing of the chatter.
# The real libraries are not built: that takes about 40 minutes on two cores.
#   windows_libraries_output_test.sh SOURCE_DIR
set -uo pipefail

source_dir=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-winlibs-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

stubs=$work/bin
mkdir -p "$stubs"
chatter='echo "*** The gtk-config script installed by GTK could not be found"'
stub() {
  local name=$1 body=${2:-}
  printf '#!/bin/sh\n%s\n%s\nexit 0\n' "$chatter" "$body" >"$stubs/$name"
  chmod +x "$stubs/$name"
}
# Every source package unpacks to a folder with a configure script and the
# headers the zlib step copies.
stub apt-cache 'echo "Version: 1.0-1"'
stub apt-get 'case "$1" in source) ;; *) exit 0 ;; esac
for last; do :; done
package=${last%%/*}
mkdir -p "$package-1.0" && touch "$package-1.0/zlib.h" "$package-1.0/zconf.h"
printf "#!/bin/sh\n%s\n" '"'"'echo "checking for gtk-config... no"'"'"' >"$package-1.0/configure"
chmod +x "$package-1.0/configure"'
stub dpkg-source
stub sudo '"$@"'
for tool in make meson ninja cmake x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix; do stub "$tool"; done

PATH="$stubs:$PATH" PRISMDASH_CACHE="$work/cache" PRISMDASH_WINDOWS_LIBRARIES="" \
  bash "$source_dir/scripts/windows_libraries.sh" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "the script exited with $status: $(tail -n 5 "$work/err")"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "standard output holds more than the folder: $(head -c 400 "$work/out")"
grep -q 'gtk-config' "$work/err" || fail "the build steps never ran: $(tail -n 5 "$work/err")"
prefix=$(cat "$work/out")
[[ "$prefix" == "$work/cache/mingw-"* ]] && [ -d "$prefix" ] || fail "standard output is not the library folder: '$prefix'"
[ -e "$prefix/.complete" ] || fail "the cold build did not finish in $prefix"

# The second run takes the cached folder, and says the same.
PATH="$stubs:$PATH" PRISMDASH_CACHE="$work/cache" PRISMDASH_WINDOWS_LIBRARIES=cached-only \
  bash "$source_dir/scripts/windows_libraries.sh" >"$work/out2" 2>"$work/err2" || fail "the cached run failed: $(cat "$work/err2")"
cmp -s "$work/out" "$work/out2" || fail "the cached run printed '$(cat "$work/out2")', the cold one '$prefix'"
echo "the cold and cached runs both printed only $prefix"
