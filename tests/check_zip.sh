#!/usr/bin/env bash
# The release zip: exactly the given files, side by side at its top, each
# unpacked the same, byte for byte, as the build's own.
# Usage: check_zip.sh CMAKE ZIP FILE...
set -euo pipefail
cmake=$1
zip=$2
shift 2
# Lines as one: "a | b | c".
one_line() {
    sed -e ':join' -e 'N' -e '$!b join' -e 's/\n/ | /g'
}
source "$(dirname "$0")/check_helpers.sh"

require_package "$zip"

listed=$("$cmake" -E tar tf "$zip" | sort)
expected=$(for file in "$@"; do basename "$file"; done | sort)
[ "$listed" = "$expected" ] ||
    fail "the zip holds [$(one_line <<<"$listed")], not [$(one_line <<<"$expected")]"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && "$cmake" -E tar xf "$zip")
for file in "$@"; do
    name=$(basename "$file")
    [ -f "$unpacked/$name" ] || continue
    cmp -s "$file" "$unpacked/$name" ||
        fail "$name in the zip differs from the build's (make the packages again?)"
done

finish
echo "zip: $(one_line <<<"$listed")"
