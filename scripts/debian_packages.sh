#!/usr/bin/env bash
# The Debian binary packages, as a packager builds them: a clean clone of the
# tree's committed HEAD, its build dependencies from Debian, dpkg-buildpackage
# -us -uc -b, and lintian --pedantic on the result, which must find nothing
# but the tags debian/*.lintian-overrides explain. With --install it then
# installs both packages on this machine, checks the installed game (its
# --help, desktop entry, AppStream file, and a start that finds its data),
# purges them and checks that nothing is left.
# It takes 10 to 20 minutes on two busy cores, so the test suite leaves it to
# this command.
#   scripts/debian_packages.sh [--install] [OUT_DIR]   (OUT_DIR: build/debian-packages)
set -euo pipefail

say() { echo "debian_packages: $*" >&2; }
fail() {
  say "FAIL: $*"
  exit 1
}
sudo_if_needed() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

install_check=false
if [ "${1:-}" = --install ]; then
  install_check=true
  shift
fi
tree=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
out=$(realpath -m "${1:-$tree/build/debian-packages}")
[ -z "$(git -C "$tree" status --porcelain --untracked-files=no)" ] ||
  say "note: uncommitted changes are not in the packages (they come from a clean clone of HEAD)"

work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-debs-XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$tree" "$work/prismdash"
cd "$work/prismdash"
git checkout -q "$(git -C "$tree" rev-parse HEAD)"

if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  say "installing the build dependencies from Debian"
  sudo_if_needed apt-get -o DPkg::Lock::Timeout=900 build-dep -y ./ >&2
fi

say "building the binary packages (log: $out/build.log)"
mkdir -p "$out"
rm -f "$out"/prismdash*.deb "$out"/prismdash*.changes "$out"/prismdash*.buildinfo
started=$(date +%s)
DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" nice -n 10 dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1 ||
  fail "dpkg-buildpackage failed: $(tail -n 20 "$out/build.log")"
seconds=$(($(date +%s) - started))
cp "$work"/prismdash*.deb "$work"/prismdash*.changes "$work"/prismdash*.buildinfo "$out"/
changes=$(ls "$out"/prismdash_*.changes)

lintian --pedantic --info --display-info --fail-on error,warning,info,pedantic "$changes" >"$out/lintian.log" 2>&1 ||
  fail "lintian --pedantic: $(grep -E '^[EWIP]:' "$out/lintian.log" || tail -n 10 "$out/lintian.log")"
echo "built in $((seconds / 60)) min $((seconds % 60)) s; lintian --pedantic found nothing"
for deb in "$out"/prismdash*.deb; do
  echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KB, $(dpkg-deb -f "$deb" Installed-Size) KB installed"
done
$install_check || exit 0

# The installed server, as an operator meets it. Without systemd as PID 1
# (a container) the unit can only be checked offline.
check_server() {
  local unit=/lib/systemd/system/prismdash-server.service rating
  [[ "$(/usr/bin/prismdash-server --help)" == "usage: prismdash-server "* ]] || fail "prismdash-server --help"
  systemd-analyze verify "$unit" >&2 || fail "systemd-analyze verify $unit"
  rating=$(systemd-analyze security --offline=true "$unit" 2>&1 | sed -n 's/.*Overall exposure level for .*: \([0-9.]*\) .*/\1/p')
  awk -v r="$rating" 'BEGIN { exit !(r != "" && r <= 2.0) }' || fail "the unit's exposure is '$rating', over 2.0"
  if [ "$(cat /proc/1/comm)" = systemd ]; then
    systemctl is-active --quiet prismdash-server || fail "prismdash-server.service is not running"
    for _ in $(seq 600); do
      curl -fsS http://127.0.0.1:8080/healthz >/dev/null 2>&1 && break
      sleep 0.1
    done
    curl -fsS http://127.0.0.1:8080/healthz >/dev/null || fail "the service does not answer /healthz"
    [ -f /var/lib/private/prismdash/board.sqlite ] || fail "the service keeps no database in /var/lib/prismdash"
    echo "installed: the server's unit (exposure $rating) started and answers"
  else
    echo "installed: the server's unit verifies and rates $rating offline (systemd is not PID 1 here)"
  fi
}

# The installed game, as a player meets it.
for package in prismdash prismdash-data prismdash-server; do
  ! dpkg -s "$package" >/dev/null 2>&1 || fail "$package is installed already: purge it first"
done
sudo_if_needed apt-get -o DPkg::Lock::Timeout=900 install -y "$out"/prismdash_*.deb "$out"/prismdash-data_*.deb \
  "$out"/prismdash-server_*.deb >"$out/install.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 10 "$out/install.log")"
listed=$(dpkg -L prismdash prismdash-data prismdash-server | sort -u)
status=0
(
  set +e
  help=$(/usr/games/prismdash --help)
  [[ "$help" == "usage: prismdash "* ]] || fail "prismdash --help does not say how to start it: $help"
  desktop-file-validate /usr/share/applications/io.github.prismdash.Prismdash.desktop || fail "desktop-file-validate"
  appstreamcli validate --pedantic --no-net /usr/share/metainfo/io.github.prismdash.Prismdash.metainfo.xml >&2 ||
    fail "appstreamcli validate --pedantic"
  # A start that finds all its data plays on until stopped, saying nothing.
  home=$(mktemp -d)
  HOME="$home" XDG_DATA_HOME="$home/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 10 /usr/games/prismdash-windowed >"$work/start.out" 2>"$work/start.err"
  started=$?
  rm -rf "$home"
  [ "$started" -eq 124 ] && [ ! -s "$work/start.err" ] ||
    fail "the installed game stopped with status $started: $(head -c 600 "$work/start.err")"
  echo "installed: --help, desktop entry, AppStream file and a 10 s start are fine"
  check_server
) || status=1
sudo_if_needed apt-get -o DPkg::Lock::Timeout=900 purge -y prismdash prismdash-data prismdash-server >"$out/purge.log" 2>&1 ||
  fail "apt-get purge failed: $(tail -n 10 "$out/purge.log")"
left=$(while IFS= read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <<<"$listed")
[ -z "$left" ] || fail "left after the purge: $left"
[ ! -e /usr/share/prismdash ] || fail "/usr/share/prismdash is left after the purge"
[ ! -e /etc/prismdash ] || fail "/etc/prismdash is left after the purge"
[ "$status" -eq 0 ] || exit 1
echo "purged: nothing of the $(grep -c . <<<"$listed") listed paths is left"
