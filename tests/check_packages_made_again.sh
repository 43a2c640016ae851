#!/usr/bin/env bash
# The packages made again, elsewhere and later, from the same build: the
# installer is the same, byte for byte (it holds neither the build's paths
# nor its file times), and the zip's files carry the time SOURCE_DATE_EPOCH
# names rather than the build's.
# Usage: check_packages_made_again.sh CPACK CPACK_CONFIG INSTALLER ZIP_NAME
set -euo pipefail
cpack=$1
config=$2
installer=$3
zip_name=$4
readonly EPOCH=946684800 # 2000-01-01 00:00:00 UTC
source "$(dirname "$0")/check_helpers.sh"

require_package "$installer"

again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
SOURCE_DATE_EPOCH=$EPOCH "$cpack" --config "$config" -B "$again" >"$again/cpack.log" 2>&1 || {
    cat "$again/cpack.log" >&2
    echo "FAIL: cpack could not make the packages again" >&2
    exit 1
}

cmp "$installer" "$again/$(basename "$installer")" ||
    fail "the installer made again differs from $installer (make the packages again?)"

mkdir "$again/unpacked"
(cd "$again/unpacked" && cmake -E tar xf "$again/$zip_name")
for file in "$again/unpacked"/*; do
    [ "$(stat -c %Y "$file")" = $EPOCH ] ||
        fail "$(basename "$file") in the zip is dated $(date -u -r "$file"), not at SOURCE_DATE_EPOCH"
done

finish
echo "made again: the same installer; the zip's files dated $(date -u -d @$EPOCH)"
