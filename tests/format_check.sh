#!/bin/bash
# Every C++ file of the tree is formatted as .clang-format says: the check
# changes nothing and names each file that differs. Fix with clang-format -i.
# Usage: tests/format_check.sh SOURCE_ROOT
set -u
cd "$1" || exit 2
# A packager's build without clang-format skips the check (77); scripts/setup.sh installs it.
command -v clang-format >/dev/null || { echo "skipped: clang-format is not installed"; exit 77; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fuzz server -name '*.cpp' -o -name '*.h')
[ "${#files[@]}" -gt 0 ] || { echo "no C++ files found under $1"; exit 1; }
if ! clang-format --dry-run -Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/prismdash-format.$$"; then
    grep -o '^[^:]*\.\(cpp\|h\):' "${TMPDIR:-/tmp}/prismdash-format.$$" | sort -u | sed 's/:$/: not formatted (clang-format -i)/'
    rm -f "${TMPDIR:-/tmp}/prismdash-format.$$"
    exit 1
fi
rm -f "${TMPDIR:-/tmp}/prismdash-format.$$"
echo "${#files[@]} files formatted"
