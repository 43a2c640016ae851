#!/usr/bin/env bash
# The release installer under Wine, headless, one step per run; ctest runs
# the steps in this order:
#   install    silently into a fresh folder: exactly the release's files and
#              the uninstaller, each the build's bytes, and an entry in the
#              list of installed programs that names them
#   renders    the installed module loads and renders through our host
#   reinstall  again into the same folder, then into another: one copy, in
#              the folder last chosen
#   uninstall  the registered uninstaller, silently and in place, takes away
#              every file it installed and its entry
#   path       with /ADDTOPATH: the folder on the system's PATH, the render
#              tool run by its name from a terminal in another folder, and
#              PATH as it was after uninstalling; a PATH too long for the
#              installer to rewrite safely is left exactly as it was
#   default    silently into the default folder, then removed the way the
#              list of installed programs does it: nothing is left
# Usage: installer_test.sh STEP INSTALLER VERSION WINDOWS_MODULE_TESTS FILE...
# FILE... are the files the installer must install, the module first.
# WINEPREFIX names the Wine prefix.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to use}"
here=$(cd "$(dirname "$0")" && pwd)
step=$1
installer=$2
version=$3
module_tests=$4
shift 4
release_files=("$@")

readonly UNINSTALLER='Uninstall Chromastrander.exe'
readonly UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Chromastrander'
readonly ENVIRONMENT_KEY='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
readonly TOOL=chromastrander.exe
readonly DEFAULT_FOLDER='C:\Program Files\Adobe\Common\Plug-ins\7.0\MediaCore\Valdrimonastudio'
# Folders of the test's own. /D= takes the rest of the command line as the
# folder, but Wine quotes an argument with spaces, so these have none.
readonly TEST_ROOT='C:\chromastrander-installer-test'
readonly FIRST="$TEST_ROOT\\first"
readonly SECOND="$TEST_ROOT\\second"

source "$(dirname "$0")/check_helpers.sh"

# Lines as one: "a | b | c".
one_line() {
    sed -e ':join' -e 'N' -e '$!b join' -e 's/\n/ | /g'
}

# The names in a folder, one a line, sorted; nothing when it does not exist.
names_in() {
    find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | sort || true
}

wine_run() {
    "$here/run_under_wine.sh" "$@"
}

# C:\a\b as this machine sees it.
unix_path() {
    local path=${1#C:\\}
    echo "$WINEPREFIX/drive_c/${path//\\//}"
}

# The uninstall entry as `reg query` lists it, or nothing when there is none.
read_entry() {
    wine_run reg query "$UNINSTALL_KEY" 2>/dev/null | tr -d '\r' || true
}

# A value of the entry that read_entry gave.
value_of() {
    sed -n "s/^ *$2 \{4\}REG_[A-Z_]* \{4\}//p" <<<"$1"
}

registered() {
    value_of "$(read_entry)" "$1"
}

entry_exists() {
    wine_run reg query "$UNINSTALL_KEY" >/dev/null 2>&1
}

# install_into [FOLDER [OPTION...]]
install_into() {
    if [ $# -eq 0 ]; then
        wine_run "$installer" /S || fail "the installer failed (status $?)"
    else
        wine_run "$installer" /S "${@:2}" "/D=$1" || fail "the installer into $1 failed (status $?)"
    fi
}

uninstall_from() {
    wine_run "$(unix_path "$1")/$UNINSTALLER" /S "_?=$1" || fail "the uninstaller failed (status $?)"
}

# The system's PATH as the registry holds it, unexpanded.
system_path() {
    wine_run reg query "$ENVIRONMENT_KEY" /v Path | tr -d '\r' |
        sed -n 's/^ *Path \{4\}REG_[A-Z_]* \{4\}//p'
}

set_system_path() {
    wine_run reg add "$ENVIRONMENT_KEY" /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null
}

expect_system_path() {
    local actual
    actual=$(system_path)
    [ "$actual" = "$1" ] || fail "$2: PATH is '$actual', not '$1'"
}

# The packaged render tool run by its name from a terminal, in a folder of
# its own: it must find itself on PATH and its module beside itself.
expect_tool_on_path() {
    local work=$TEST_ROOT\\work unix
    unix=$(unix_path "$work")
    mkdir -p "$unix"
    ffmpeg -v error -f lavfi -i testsrc2=size=64x36:rate=25 -frames:v 10 -pix_fmt yuv420p \
        "$unix/film.mp4" || fail "ffmpeg could not make the footage"
    wine_run cmd /c "cd /d $work && chromastrander render film.mp4 -o palette.png" >/dev/null ||
        fail "'chromastrander render film.mp4 -o palette.png' failed in a terminal after installing"
    [ -s "$unix/palette.png" ] || fail "the render tool run by its name wrote no palette"
}

# The folder holds the release's files, the build's bytes, and the
# uninstaller, nothing else; the entry names the folder and the uninstaller.
expect_installed() {
    local folder=$1 unix
    unix=$(unix_path "$folder")
    local expected=("$UNINSTALLER")
    for file in "${release_files[@]}"; do
        expected+=("$(basename "$file")")
        cmp -s "$file" "$unix/$(basename "$file")" ||
            fail "$folder\\$(basename "$file") is not the build's $(basename "$file")"
    done
    local found wanted
    found=$(names_in "$unix")
    wanted=$(printf '%s\n' "${expected[@]}" | sort)
    [ "$found" = "$wanted" ] ||
        fail "$folder holds [$(one_line <<<"$found")], not [$(one_line <<<"$wanted")]"

    local entry
    entry=$(read_entry)
    expect_value "$entry" InstallLocation "$folder"
    expect_value "$entry" UninstallString "\"$folder\\$UNINSTALLER\""
    expect_value "$entry" DisplayName Chromastrander
    expect_value "$entry" DisplayVersion "$version"
}

expect_value() {
    local actual
    actual=$(value_of "$1" "$2")
    [ "$actual" = "$3" ] || fail "the uninstall entry's $2 is '$actual', not '$3'"
}

# None of the release's files is left in the folder, nor the entry.
expect_removed() {
    local folder=$1 unix
    unix=$(unix_path "$folder")
    for file in "${release_files[@]}"; do
        [ ! -e "$unix/$(basename "$file")" ] || fail "$folder\\$(basename "$file") is still there"
    done
    if entry_exists; then
        fail "the uninstall entry is still registered"
    fi
}

case "$step" in
install)
    # Leftovers of an earlier run that stopped half-way go first.
    wine_run reg delete "$UNINSTALL_KEY" /f >/dev/null 2>&1 || true
    rm -rf "$(unix_path "$TEST_ROOT")" "$(unix_path "$DEFAULT_FOLDER")"
    mkdir -p "$(unix_path "$TEST_ROOT")"
    [ -f "$installer" ] || {
        echo "FAIL: no $installer; make the packages with: cmake --workflow --preset package" >&2
        exit 1
    }
    original_path=$(system_path)
    install_into "$FIRST"
    expect_installed "$FIRST"
    expect_system_path "$original_path" "installed without /ADDTOPATH"
    ;;
renders)
    module="$FIRST\\$(basename "${release_files[0]}")"
    CHROMASTRANDER_MODULE=$module wine_run "$module_tests" ||
        fail "the installed module $module did not pass the Windows module tests"
    # A path that names no module must fail, or the run above proved nothing.
    if CHROMASTRANDER_MODULE="$TEST_ROOT\\missing.aex" wine_run "$module_tests" \
        --gtest_filter='*Descriptor*' >/dev/null 2>&1; then
        fail "the Windows module tests passed without a module: they ignore CHROMASTRANDER_MODULE"
    fi
    ;;
reinstall)
    install_into "$FIRST"
    expect_installed "$FIRST"
    install_into "$SECOND"
    expect_installed "$SECOND"
    [ ! -e "$(unix_path "$FIRST")" ] || fail "$FIRST is still there after installing into $SECOND"
    ;;
uninstall)
    folder=$(registered InstallLocation)
    [ -n "$folder" ] || {
        echo "FAIL: nothing is registered to uninstall" >&2
        exit 1
    }
    # Run in place (_?=), the uninstaller waits for its work but cannot
    # delete itself.
    uninstall_from "$folder"
    expect_removed "$folder"
    left=$(names_in "$(unix_path "$folder")" | grep -v -x -F "$UNINSTALLER" || true)
    [ -z "$left" ] || fail "$folder still holds [$(one_line <<<"$left")]"
    rm -rf "$(unix_path "$TEST_ROOT")"
    ;;
path)
    original_path=$(system_path)
    trap 'set_system_path "$original_path"' EXIT
    mkdir -p "$(unix_path "$TEST_ROOT")"
    install_into "$FIRST" /ADDTOPATH
    expect_system_path "$original_path;$FIRST" "installed with /ADDTOPATH"
    if printf '%s\n' "${release_files[@]}" | grep -q "/$TOOL\$"; then
        expect_tool_on_path
    fi
    uninstall_from "$FIRST"
    expect_system_path "$original_path" "uninstalled"

    # Longer than the installer's strings: read, it would come back empty.
    long_path="$original_path$(printf ';C:\\Tools\\Folder%04d' $(seq 1 80))"
    set_system_path "$long_path"
    install_into "$FIRST" /ADDTOPATH
    expect_system_path "$long_path" "installed with /ADDTOPATH over a long PATH"
    uninstall_from "$FIRST"
    expect_system_path "$long_path" "uninstalled over a long PATH"
    set_system_path "$original_path"
    rm -rf "$(unix_path "$TEST_ROOT")"
    ;;
default)
    if entry_exists; then
        echo "FAIL: an installation is still registered; the uninstall step failed" >&2
        exit 1
    fi
    install_into
    expect_installed "$DEFAULT_FOLDER"
    # As the list of installed programs does: the registered command, which
    # copies the uninstaller away, so that it goes too.
    uninstall_command=$(registered UninstallString)
    uninstaller=${uninstall_command//\"/}
    wine_run "$uninstaller" /S || fail "the registered uninstaller failed (status $?)"
    expect_removed "$DEFAULT_FOLDER"
    [ ! -e "$(unix_path "$DEFAULT_FOLDER")" ] || fail "$DEFAULT_FOLDER is still there"
    ;;
*)
    echo "installer_test.sh: unknown step '$step'" >&2
    exit 2
    ;;
esac

finish
echo "installer: $step passed"
