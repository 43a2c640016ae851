#!/usr/bin/env bash
# The module's dynamic symbol table defines EntryPointFunc and nothing else
# of ours (the linker's own markers aside).
set -euo pipefail
module=$1
symbols=$(nm -D --defined-only "$module" | awk '{print $3}' | grep -vE '^(_edata|_end|__bss_start|_init|_fini)$' || true)
if [ "$symbols" != "EntryPointFunc" ]; then
    echo "expected EntryPointFunc alone, found:" >&2
    echo "$symbols" >&2
    exit 1
fi
echo "exports: $symbols"
