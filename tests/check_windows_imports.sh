#!/usr/bin/env bash
# A Windows program that needs nothing beside it: every DLL it imports is
# one that every Windows has, read from its import table.
# Usage: check_windows_imports.sh OBJDUMP PROGRAM
set -euo pipefail
objdump=$1
program=$2
source "$(dirname "$0")/check_helpers.sh"

system_dll='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|bcrypt|ws2_32|psapi|shlwapi|secur32|crypt32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
imports=$("$objdump" -p "$program" | awk -F': ' '/DLL Name:/ {print $2}')
[ -n "$imports" ] || fail "no import table found in $program"
for dll in $imports; do
    lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
    [[ $lower =~ $system_dll ]] || fail "$(basename "$program") imports from $dll, which Windows does not ship"
done
finish
echo "imports: $(echo $imports)"
