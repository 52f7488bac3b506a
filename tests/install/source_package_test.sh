#!/usr/bin/env bash
# The Debian source package: the tree's files (as git knows them, nothing of a
# build) make a source package with dpkg-buildpackage -S, and lintian, pedantic,
# finds nothing in it but the tags debian/source/lintian-overrides explains.
# The binary packages take 10 to 20 minutes to build: README says how.
#   source_package_test.sh SOURCE_DIR
set -uo pipefail

source_dir=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/prismdash-source-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in git dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh test, which installs it"
done
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || { echo "SKIP: $source_dir is no git checkout"; exit 77; }

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version) || fail "debian/changelog does not parse"
tree="$work/prismdash-$version"
mkdir -p "$tree"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
  [ -e "$file" ] && printf '%s\0' "$file"
done | tar --null -T - -cf -) | tar -xf - -C "$tree" || fail "cannot copy the tree"

(cd "$tree" && dpkg-buildpackage -S -us -uc -d) >"$work/build.log" 2>&1 ||
  fail "dpkg-buildpackage -S failed: $(tail -n 15 "$work/build.log")"
dsc="$work/prismdash_$version.dsc"
[ -f "$dsc" ] || fail "no $(basename "$dsc"): $(ls "$work")"
lintian --pedantic --info --display-info --fail-on error,warning,info,pedantic "$dsc" >"$work/lintian.log" 2>&1 ||
  fail "lintian --pedantic: $(grep -E '^[EWIP]:' "$work/lintian.log" || tail -n 10 "$work/lintian.log")"
echo "$(basename "$dsc"): $(du -k "$work"/prismdash_"$version".tar.* | cut -f1) KB source; lintian --pedantic found nothing"
