#!/usr/bin/env bash
# The installer made again, elsewhere and later, from the same build is the
# same, byte for byte: it holds neither the build's paths nor its file times.
# Usage: check_installer_reproducible.sh CPACK CPACK_CONFIG INSTALLER
set -euo pipefail
cpack=$1
config=$2
installer=$3

if [ ! -f "$installer" ]; then
    echo "FAIL: no $installer; make the packages with: cmake --workflow --preset package" >&2
    exit 1
fi

again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
"$cpack" --config "$config" -G NSIS -B "$again" >"$again/cpack.log" 2>&1 || {
    cat "$again/cpack.log" >&2
    echo "FAIL: cpack could not make the installer again" >&2
    exit 1
}
remade="$again/$(basename "$installer")"
if ! cmp "$installer" "$remade"; then
    echo "FAIL: the installer made again differs from $installer (make the packages again?)" >&2
    exit 1
fi
echo "installer made again: the same $(stat -c %s "$installer") bytes"
