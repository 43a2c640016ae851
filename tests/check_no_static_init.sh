#!/usr/bin/env bash
# Nothing of the plug-in's own runs when the module is loaded or unloaded:
# its objects hold no static constructors or destructors.
set -euo pipefail
archive=$1
found=$(nm -C "$archive" 2>/dev/null | grep -E '_GLOBAL__sub_I|_GLOBAL__sub_D|__cxa_atexit' || true)
if [ -n "$found" ]; then
    echo "static initialisation in the plug-in:" >&2
    echo "$found" >&2
    exit 1
fi
echo "no static constructors or destructors"
