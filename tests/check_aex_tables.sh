#!/usr/bin/env bash
# The Windows module's headers, export table and import table, read with the
# MinGW binutils: a 64-bit DLL whose one export is EntryPointFunc,
# undecorated, and whose imports all come from DLLs that every Windows has.
# Usage: check_aex_tables.sh OBJDUMP MODULE
set -euo pipefail
objdump=$1
module=$2
source "$(dirname "$0")/check_helpers.sh"

headers=$("$objdump" -f "$module")
grep -q 'file format pei-x86-64' <<<"$headers" || fail "not a 64-bit x86 PE file"
dump=$("$objdump" -p "$module")
sed -n '/^Characteristics/,/^$/p' <<<"$dump" | grep -q '^[[:space:]]DLL$' || fail "not marked as a DLL"

# Name table: one line per named export, "[   0] Name".
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | awk '/^\t\[/ {print $NF}')
# Address table: one line per export, named or not.
addresses=$(sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' <<<"$dump" | grep -c '^[[:space:]]\[' || true)
[ "$exports" = "EntryPointFunc" ] || fail "exports are [$(echo $exports | cut -c1-200)], not [EntryPointFunc]"
[ "$addresses" = 1 ] || fail "$addresses entries in the export address table, not 1"

system_dll='^(kernel32|user32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
imports=$(awk -F': ' '/DLL Name:/ {print $2}' <<<"$dump")
[ -n "$imports" ] || fail "no import table found"
for dll in $imports; do
    lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
    [[ $lower =~ $system_dll ]] || fail "imports from $dll, which Windows does not ship"
done

finish
echo "exports: $exports"
echo "imports: $(echo $imports)"
