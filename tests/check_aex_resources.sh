#!/usr/bin/env bash
# The Windows module's resources, read from the built file: the plug-in
# property list the host reads to find, name and call the effect, byte for
# byte, with the layout rules a reader relies on; the manifest; and nothing
# else.
# Usage: check_aex_resources.sh OBJDUMP MODULE
set -euo pipefail
objdump=$1
module=$2
source "$(dirname "$0")/check_helpers.sh"

# --- What the module must carry ----------------------------------------------

# type, id, language (English, United States), size in bytes
expected_resources="PIPL 16000 1033 302
24 2 1033 381"

# The property list, a property to a line. Integers are little-endian, and
# four-character codes are stored as such integers: "8BIM" is 4d 49 42 38.
expected_descriptor=(
    "01 00  00 00 00 00  0c 00 00 00"                         # header: 1, version 0, 12 properties
    "4d 49 42 38 64 6e 69 6b 00 00 00 00 04 00 00 00  54 4b 46 65" # kind: eFKT
    "4d 49 42 38 65 6d 61 6e 00 00 00 00 10 00 00 00  0e 43 68 72 6f 6d 61 73 74 72 61 6e 64 65 72 00"
    "4d 49 42 38 67 74 61 63 00 00 00 00 14 00 00 00  10 56 61 6c 64 72 69 6d 6f 6e 61 73 74 75 64 69 6f 00 00 00"
    "4d 49 42 38 34 36 36 38 00 00 00 00 10 00 00 00  45 6e 74 72 79 50 6f 69 6e 74 46 75 6e 63 00 00"
    "4d 49 42 38 52 56 50 65 00 00 00 00 04 00 00 00  02 00 00 00" # ePVR: 2.0
    "4d 49 42 38 52 56 53 65 00 00 00 00 04 00 00 00  0d 00 02 00" # eSVR: 13.2
    "4d 49 42 38 52 45 56 65 00 00 00 00 04 00 00 00  01 00 08 00" # eVER: 0x00080001
    "4d 49 42 38 46 4e 49 65 00 00 00 00 02 00 00 00  00 00 00 00" # eINF: 0, 2 fill bytes
    "4d 49 42 38 4f 4c 47 65 00 00 00 00 04 00 00 00  00 00 00 02" # eGLO: deep colour
    "4d 49 42 38 32 4c 47 65 00 00 00 00 04 00 00 00  00 00 00 00" # eGL2: none
    "4d 49 42 38 41 4e 4d 65 00 00 00 00 10 00 00 00  0e 43 68 72 6f 6d 61 73 74 72 61 6e 64 65 72 00"
    "4d 49 42 38 4c 46 65 61 00 00 00 00 04 00 00 00  00 00 00 00" # aeFL: reserved
)
expected_keys="kind name catg 8664 ePVR eSVR eVER eINF eGLO eGL2 eMNA aeFL"
expected_offsets="10 30 62 98 130 150 170 190 210 230 250 282"

expected_manifest=$(printf '%s\r\n' \
    "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>" \
    "<assembly xmlns='urn:schemas-microsoft-com:asm.v1' manifestVersion='1.0'>" \
    '  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">' \
    '    <security>' \
    '      <requestedPrivileges>' \
    "        <requestedExecutionLevel level='asInvoker' uiAccess='false' />" \
    '      </requestedPrivileges>' \
    '    </security>' \
    '  </trustInfo>' \
    '</assembly>' | od -An -v -tx1)

# --- Reading the file ---------------------------------------------------------

dump=$("$objdump" -p "$module")
image_base=$((16#$(awk '/^ImageBase/ {print $2}' <<<"$dump")))

# One line per resource: type, id, language, address (relative to the image
# base) and size, from the resource directory tree objdump prints.
resource_table() {
    sed -n '/^The .rsrc Resource Directory section:/,/^ *Resources start/p' <<<"$dump" | awk '
        /Entry:/ {
            at = index($0, "Entry:")
            if (base == "") base = at
            key = $0
            if (key ~ /Entry: name:/) sub(/.*\]: /, "", key); else sub(/.*ID: /, "", key)
            sub(/, Value:.*/, "", key)
            path[(at - base) / 2] = key
        }
        /Leaf:/ {
            address = $0; sub(/.*Addr: /, "", address); sub(/,.*/, "", address)
            size = $0; sub(/.*Size: /, "", size); sub(/,.*/, "", size)
            print path[0], path[1], path[2], address, size
        }'
}

# Decimal form of a hex field, names left as they are.
number() {
    case $1 in 0x*) echo $(($1)) ;; *) echo "$1" ;; esac
}

# The file offset of an address relative to the image base.
file_offset() {
    local address=$1
    while read -r _ _ size vma _ offset _; do
        local start=$((16#$vma - image_base)) length=$((16#$size))
        if ((address >= start && address < start + length)); then
            echo $((16#$offset + address - start))
            return
        fi
    done < <("$objdump" -h "$module" | awk '$2 ~ /^\./ && NF == 7')
    echo -1
}

# The resource's bytes as a bash array of two-digit hex values.
declare -A resource_address resource_size
listed=""
while read -r type id language address size; do
    key="$(number "$type") $(number "$id")"
    listed+="$key $(number "$language") $(number "$size")"$'\n'
    resource_address[$key]=$(($address))
    resource_size[$key]=$(($size))
done < <(resource_table)
listed=${listed%$'\n'}
[ "$listed" = "$expected_resources" ] ||
    fail "resources are:"$'\n'"$listed"$'\n'"expected:"$'\n'"$expected_resources"

bytes_of() {
    local key=$1 offset
    [ -n "${resource_address[$key]:-}" ] || return 0
    offset=$(file_offset "${resource_address[$key]}")
    od -An -v -tx1 -j "$offset" -N "${resource_size[$key]}" "$module"
}

# --- The property list --------------------------------------------------------

read -r -a list <<<"$(bytes_of "PIPL 16000" | tr '\n' ' ')"
read -r -a expected <<<"${expected_descriptor[*]}"
if [ "${list[*]}" != "${expected[*]}" ]; then
    for ((i = 0; i < ${#expected[@]} || i < ${#list[@]}; i++)); do
        if [ "${list[i]:-end}" != "${expected[i]:-end}" ]; then
            fail "descriptor byte $i is ${list[i]:-past the end}, expected ${expected[i]:-the end}"
            break
        fi
    done
fi

u32() {
    local at=$1
    echo $((16#${list[at + 3]}${list[at + 2]}${list[at + 1]}${list[at]}))
}
# A four-character code, back in reading order.
code() {
    local at=$1
    printf '%b' "\\x${list[at + 3]}\\x${list[at + 2]}\\x${list[at + 1]}\\x${list[at]}"
}
vendor="4d 49 42 38" # "8BIM" as stored

if ((${#list[@]} >= 10)); then
    [ "$(u32 6)" = 12 ] || fail "header announces $(u32 6) properties, not 12"
    # Step from head to head as the host does: 16 bytes of head, then the
    # length rounded up to whole 4-byte units.
    offsets="" keys="" at=10
    for ((p = 0; p < 12 && at + 16 <= ${#list[@]}; p++)); do
        [ "${list[*]:at:4}" = "$vendor" ] || fail "property at $at has vendor ${list[*]:at:4}"
        ((at % 4 == 2)) || fail "property at $at: its data is not 4-byte aligned from its head"
        offsets+="$at " keys+="$(code $((at + 4))) "
        length=$(u32 $((at + 12)))
        at=$((at + 16 + (length + 3) / 4 * 4))
    done
    [ "${offsets% }" = "$expected_offsets" ] || fail "properties begin at ${offsets% }"
    [ "${keys% }" = "$expected_keys" ] || fail "property keys are ${keys% }"
    [ "$at" = "${#list[@]}" ] || fail "the last property ends at $at of ${#list[@]} bytes"

    # "eINF" counts 2 bytes but occupies 4: stepping by the length alone
    # would land 2 bytes short of the next head.
    [ "$(u32 $((190 + 12)))" = 2 ] || fail "eINF's length is not 2"
    [ "${list[*]:208:4}" != "$vendor" ] || fail "a property head at 208"
    [ "${list[*]:210:4}" = "$vendor" ] || fail "no property head at 210"

    # The menu name and the match name are the same 16 bytes.
    [ "${list[*]:46:16}" = "${list[*]:266:16}" ] || fail "name and eMNA differ"
fi

# --- The manifest -------------------------------------------------------------

manifest=$(bytes_of "24 2")
[ "$(echo $manifest)" = "$(echo $expected_manifest)" ] ||
    fail "the manifest differs from the expected $(wc -w <<<"$expected_manifest") bytes"

finish
echo "resources: PIPL 16000 (302 bytes, 12 properties), manifest 2 (381 bytes)"
