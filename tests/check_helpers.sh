# Shared by the shell checks: sourced, not run. A check calls `fail` for
# each problem it finds and `finish` at the end, so that it reports every
# problem before it fails.
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

finish() {
    [ $failed -eq 0 ] || exit 1
}

# Stops at once when a package the check reads has not been made.
require_package() {
    if [ ! -f "$1" ]; then
        echo "FAIL: no $1; make the packages with: cmake --workflow --preset package" >&2
        exit 1
    fi
}
