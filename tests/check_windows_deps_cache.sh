#!/usr/bin/env bash
# The cache of the Windows tool's libraries (scripts/windows-deps-cache.sh),
# with a stand-in build of a few files in place of FFmpeg's: a folder is
# used only when its build ended well, whatever stopped the others, and two
# builds of one key at once share one build.
# Usage: check_windows_deps_cache.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
source "$source_dir/scripts/windows-deps-cache.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
build="" # the hanging build's session, once started
trap '[ -z "$build" ] || kill -KILL -- -"$build" 2>/dev/null || true; rm -rf "$work"' EXIT
cache=$work/cache
key=0123456789abcdef
runs=$work/runs # one line per build started

# The stand-in build: BUILD MODE DIR. It writes half of its folder, and then,
# by MODE: finishes it (ok), fails (fail), or waits to be stopped (hang),
# first saying where it got to in $work/started.
cat >"$work/build" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
mode=$1 dir=$2 work=$(dirname "$0")
echo "$$" >>"$work/runs"
echo half >"$dir/half"
case $mode in
ok) sleep 1 ;;
fail) exit 3 ;;
hang)
    echo "$$" >"$work/started"
    sleep 600 &
    wait
    ;;
esac
echo whole >"$dir/whole"
EOF
chmod +x "$work/build"

fill() {
    cache_fill "$cache" "$key" "$work/build" "$@"
}

builds() {
    cat "$runs" 2>/dev/null | wc -l
}

# Starts a build that hangs, in a shell of its own; waits until it runs.
start_hanging_build() {
    rm -f "$work/started"
    bash -c 'source "$1/scripts/windows-deps-cache.sh"
        cache_fill "$2" "$3" "$4/build" hang' fill "$source_dir" "$cache" "$key" "$work" >/dev/null 2>&1 &
    shell=$!
    for _ in $(seq 100); do
        [ ! -s "$work/started" ] || break
        sleep 0.1
    done
    [ -s "$work/started" ] || fail "the hanging build did not start"
    build=$(cat "$work/started")
}

expect_empty_cache() {
    [ ! -e "$cache/$key" ] || fail "$1: $cache/$key is there"
}

# A failed build keeps nothing.
status=0
fill fail >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "a failed build returned $status, not its own 3"
expect_empty_cache "after a failed build"
[ ! -e "$cache/$key.partial" ] || fail "a failed build left its partial folder"

# Terminated half-way (as Ctrl-C or a closed terminal does): the build's
# processes end, and its folder goes with them.
start_hanging_build
kill -TERM "$shell"
status=0
wait "$shell" || status=$?
[ "$status" -eq 143 ] || fail "a terminated build exited $status, not 143"
for _ in $(seq 50); do # the moment it takes the system to reap them
    kill -0 -- -"$build" 2>/dev/null || break
    sleep 0.1
done
! kill -0 -- -"$build" 2>/dev/null || fail "processes of the terminated build are still running"
expect_empty_cache "after a terminated build"
[ ! -e "$cache/$key.partial" ] || fail "a terminated build left its partial folder"

# Killed outright half-way, as a machine switched off: the half-built folder
# stays, and is not the cache's. The next build does it again, whole.
start_hanging_build
kill -KILL "$shell"
kill -KILL -- -"$build" # the build's session is a process group of its own
wait "$shell" 2>/dev/null || true
[ -e "$cache/$key.partial/half" ] || fail "the killed build wrote nothing: the test proves nothing"
expect_empty_cache "after a killed build"
rm -f "$runs"
folder=$(fill ok 2>/dev/null) || fail "the build after a killed one failed"
[ "$folder" = "$cache/$key" ] || fail "the build printed '$folder', not $cache/$key"
[ -e "$folder/whole" ] || fail "the cache's folder is not whole"
[ ! -e "$cache/$key.partial" ] || fail "the killed build's partial folder is still there"
[ "$(builds)" -eq 1 ] || fail "the libraries were built $(builds) times, not once"

# A whole folder is used as it is: the build does not run.
rm -f "$runs"
folder=$(fill fail 2>/dev/null) || fail "a whole folder was not used"
[ "$folder" = "$cache/$key" ] && [ "$(builds)" -eq 0 ] || fail "a whole folder was built again"

# Two builds of one key at once: one builds, the other waits for it, and
# both name the same whole folder.
rm -rf "${cache:?}/$key" "$runs"
fill ok >"$work/first" 2>/dev/null &
first=$!
fill ok >"$work/second" 2>"$work/second-log" &
second=$!
wait "$first" || fail "the first of two builds at once failed"
wait "$second" || fail "the second of two builds at once failed"
[ "$(cat "$work/first")" = "$cache/$key" ] && [ "$(cat "$work/second")" = "$cache/$key" ] ||
    fail "two builds at once named '$(cat "$work/first")' and '$(cat "$work/second")'"
[ "$(builds)" -eq 1 ] || fail "two builds at once built $(builds) times, not once"
[ -e "$cache/$key/whole" ] || fail "the folder of two builds at once is not whole"

echo "the cache uses whole folders only, and builds a key once"
