#!/bin/bash
# HACKING.md's table says where each behaviour lives: every source file under
# src/ must be named there (a header by itself or by its .cpp), so a file added
# or moved without a place in the map fails here, naming it.
# Usage: tests/scripts/hacking_map_test.sh SOURCE_ROOT
set -u
root="$1"
status=0
while IFS= read -r file; do
    name="${file##*/}"
    grep -qE "[\`/ ]${name%.*}\.(cpp|h)\b" "$root/HACKING.md" && continue
    echo "src/$file is named nowhere in HACKING.md's table; give it a row"
    status=1
done < <(cd "$root/src" && find . \( -name '*.cpp' -o -name '*.h' \) | sed 's#^\./##' | sort)
exit $status
