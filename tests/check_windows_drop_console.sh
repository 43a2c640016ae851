#!/usr/bin/env bash
# A film dropped onto chromastrander.exe, as far as Wine shows it: Explorer
# starts the program with the film's whole path as its only argument, in a
# console window opened for it alone. Under Wine on a terminal of its own (a
# pseudo-terminal, through `script`), the program is the console's only
# process, as there: it renders NAME.png and NAME.html beside the film, the
# palette the Linux tool draws for the same command, then asks for a key and
# waits for one before it ends; started with no argument at all (a double
# click), it shows its help and waits likewise. Started from cmd in that
# terminal, it shares the console and ends without waiting.
# Usage: check_windows_drop_console.sh LINUX_TOOL WINE_TOOL_RUN TOOL.exe WORK_DIR
# WINEPREFIX names the Wine prefix. Exits 77 (skipped) without the Linux tool.
set -euo pipefail
linux_tool=$1
wine_run=$2
tool=$3
work=$4
if [ ! -x "$linux_tool" ]; then
    echo "no $linux_tool: build the native preset first"
    exit 77
fi
readonly PATIENCE=120 # seconds, far above what a render of a few frames takes
# As shown() shows it: Wine's console moves the cursor over spaces.
readonly PROMPT="Pressakeytoclosethiswindow."

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/linux" "$work/explorer" "$work/terminal"
film="dropped film.mp4"
ffmpeg -v error -f lavfi -i testsrc2=size=64x36:rate=25 -frames:v 10 -pix_fmt yuv420p \
    "$work/linux/$film" || fail "ffmpeg could not make the footage"
cp "$work/linux/$film" "$work/explorer/"
cp "$work/linux/$film" "$work/terminal/"
"$linux_tool" "$work/linux/$film" >/dev/null || fail "the Linux tool failed on a dropped film"

# The path as Explorer gives it: the whole of it, in Windows' own form.
windows_path() {
    local unix=$1
    echo "Z:${unix//\//\\}"
}

# What the terminal showed, without the console's escape sequences, line
# breaks and spaces.
shown() {
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$1" 2>/dev/null | tr -d '\r\n '
}

# Runs COMMAND (a shell command line) on a pseudo-terminal of its own, its
# keyboard the pipe $work/keys; the session as shown goes to $work/FOLDER.shown.
start_on_terminal() {
    local folder=$1 command=$2
    rm -f "$work/keys"
    mkfifo "$work/keys"
    (cd "$work/$folder" && exec script -q -f -e -c "$command" "$work/$folder.shown" \
        <"$work/keys" >/dev/null 2>&1) &
    terminal=$!
    exec {keys}>"$work/keys"
}

# Waits for the run to end; fails if it does not within PATIENCE.
expect_end() {
    local what=$1 _
    for _ in $(seq $((PATIENCE * 10))); do
        kill -0 "$terminal" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$terminal" 2>/dev/null; then
        kill -- "$terminal" 2>/dev/null || true
        fail "$what did not end: it showed '$(shown "$work/$2.shown")'"
    fi
    wait "$terminal" || fail "$what failed: it showed '$(shown "$work/$2.shown")'"
    exec {keys}>&-
}

expect_outputs() {
    local folder=$1 name=${film%.*}
    cmp -s "$work/linux/$name.png" "$work/$folder/$name.png" ||
        fail "$folder: $name.png is not the Linux tool's palette"
    grep -q '<html' "$work/$folder/$name.html" 2>/dev/null || fail "$folder: $name.html is no page"
}

# Runs COMMAND in a console of its own, on FOLDER's terminal: it must ask
# for a key, wait for one, and end well when it comes.
expect_wait_for_key() {
    local what=$1 folder=$2 command=$3 _
    start_on_terminal "$folder" "$command"
    for _ in $(seq $((PATIENCE * 10))); do
        [[ $(shown "$work/$folder.shown") != *"$PROMPT"* ]] || break
        kill -0 "$terminal" 2>/dev/null || break
        sleep 0.1
    done
    [[ $(shown "$work/$folder.shown") == *"$PROMPT"* ]] ||
        fail "$what in a console of its own did not ask for a key: it showed" \
            "'$(shown "$work/$folder.shown")'"
    sleep 2
    kill -0 "$terminal" 2>/dev/null || fail "$what ended without waiting for a key"
    printf 'x' >&"$keys"
    expect_end "$what, given a key," "$folder"
}

# Dropped: renders beside the film, asks, and waits for the key.
expect_wait_for_key "a dropped film's run" explorer \
    "$(printf '%q ' "$wine_run" "$tool" "$(windows_path "$work/explorer/$film")")"
expect_outputs explorer

# Double-clicked, with nothing to do: shows the help, and waits likewise.
mkdir -p "$work/double-click"
expect_wait_for_key "a double-clicked run" double-click "$(printf '%q ' "$wine_run" "$tool")"
[[ $(shown "$work/double-click.shown") == *"Usage:chromastrander"* ]] ||
    fail "a double-clicked run did not show the help: '$(shown "$work/double-click.shown")'"

# From a terminal (cmd in the same console): no question, no wait.
start_on_terminal terminal "$(printf '%q ' "$wine_run" cmd /c "$(windows_path "$tool")" "$film")"
expect_end "'chromastrander \"$film\"' in cmd" terminal
expect_outputs terminal
[[ $(shown "$work/terminal.shown") != *"$PROMPT"* ]] ||
    fail "run from cmd, the program asked for a key: '$(shown "$work/terminal.shown")'"

echo "a dropped film renders beside itself, and the window waits only when it is its own"
