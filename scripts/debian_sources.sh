# Sourced by the scripts that build libraries from Debian's own source packages
# (windows_libraries.sh, web_libraries.sh): fetching and unpacking the sources,
# and the key that names a build by their versions. The sourcing script sets
# `sources` (the source packages) and defines `say`.

sudo_if_needed() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

# apt-get source needs deb-src entries for the suites the machine already uses.
ensure_source_entries() {
  case $(apt-cache showsrc --only-source zlib 2>/dev/null) in *Version:*) return 0 ;; esac
  say "adding deb-src entries for this machine's suites"
  local file=/etc/apt/sources.list.d/prismdash-src.sources
  local found=""
  for entry in /etc/apt/sources.list.d/*.sources; do
    [ -e "$entry" ] && [ "$entry" != "$file" ] || continue
    found+=$(sed -n '/^Types:.*deb/,/^$/p' "$entry" | sed 's/^Types:.*/Types: deb-src/')$'\n\n'
  done
  if [ -z "$found" ] && [ -e /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | sudo_if_needed tee /etc/apt/sources.list.d/prismdash-src.list >/dev/null
  else
    printf '%s' "$found" | sudo_if_needed tee "$file" >/dev/null
  fi
  sudo_if_needed apt-get update -qq
}

# The source versions the suites offer name the cache: a new upload builds anew.
source_key() {
  local package
  for package in "${sources[@]}"; do
    apt-cache showsrc --only-source "$package" | grep '^Version:' | sort
  done | sha256sum | cut -c1-16
}

# The newest source first; a mirror that lacks it (security mirrors often keep
# no sources) falls back to the same package in the release's own suites. A
# mirror that lacks only the upstream signature still gives the checked .dsc and
# its tarballs: those are unpacked by hand.
fetch_source() {
  local package=$1 suite
  apt-get source --only-source -qq "$package" >/dev/null 2>&1 && return 0
  unpack_downloaded "$package" && return 0
  for suite in bookworm-updates bookworm; do
    rm -rf ./"$package"-* ./"$package"_*
    apt-get source --only-source -qq "$package/$suite" >/dev/null 2>&1 && return 0
    unpack_downloaded "$package" && return 0
  done
  apt-get source --only-source "$package" >&2
}

unpack_downloaded() {
  local package=$1 dsc orig
  dsc=$(ls ./"$package"_*.dsc 2>/dev/null | head -n 1)
  [ -n "$dsc" ] || return 1
  dpkg-source --no-check -x "$dsc" >/dev/null 2>&1 && return 0
  orig=$(ls ./"$package"_*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n 1)
  [ -n "$orig" ] || return 1
  local version=${orig#./"$package"_}
  mkdir -p "$package-${version%%.orig.tar.*}"
  tar -xf "$orig" -C "$package-${version%%.orig.tar.*}" --strip-components=1
}

unpack_sources() {
  local into=$1 package
  shift
  mkdir -p "$into" && cd "$into"
  for package in "$@"; do
    say "fetching the source of $package"
    fetch_source "$package"
  done
}

source_dir() { find "$1" -maxdepth 1 -mindepth 1 -type d -name "$2-[0-9]*" | head -n 1; }

