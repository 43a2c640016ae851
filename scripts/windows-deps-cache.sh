# A cache of built folders, one per key, for scripts/build-windows-deps
# (sourced, not run). A folder is built under a name of its own beside the
# cache's, CACHE/KEY.partial, and renamed to CACHE/KEY only once its
# build has ended well: CACHE/KEY exists whole or not at all, whatever stops
# a build half-way (Ctrl-C, a killed process, a machine switched off). Builds
# of one key take turns on CACHE/KEY.lock: the second waits, then finds the
# folder the first one built. Nothing here deletes a finished folder.

# cache_fill CACHE KEY COMMAND...: prints CACHE/KEY, after running
# `COMMAND... DIR` to fill DIR when there is no such folder yet. When the
# command fails, or this shell is stopped, nothing of it is kept. The
# command's output goes to standard error: standard output is the folder's.
cache_fill() {
    local cache=$1 key=$2
    shift 2
    local folder=$cache/$key lock status=0
    if [ -d "$folder" ]; then
        echo "$folder"
        return 0
    fi
    mkdir -p "$cache"
    # The build inherits the lock: should this shell be killed outright, the
    # key stays locked until the build it started has ended too.
    exec {lock}>"$folder.lock"
    if ! flock -n "$lock"; then
        echo "waiting for another build of $key to end" >&2
        flock "$lock"
    fi
    [ -d "$folder" ] || cache_build "$folder" "$@" || status=$?
    exec {lock}>&-
    [ "$status" -eq 0 ] || return "$status"
    echo "$folder"
}

# Runs the build into the partial folder and renames that into place.
# Called with the key's lock held: a partial folder found then is one whose
# build was stopped, and goes. Its name is the same for every build of the
# key, so that paths the libraries keep of their build are too.
cache_build() {
    local folder=$1 partial=$1.partial build status=0
    shift
    rm -rf "$partial"
    mkdir "$partial"
    # In a session of its own, so that Ctrl-C or a termination of this
    # shell stops the whole build, every process of it, before its folder
    # goes.
    setsid --wait "$@" "$partial" >&2 &
    build=$!
    trap 'cache_stop '"$build"' "'"$partial"'"; exit 130' INT
    trap 'cache_stop '"$build"' "'"$partial"'"; exit 143' TERM
    wait "$build" || status=$?
    trap - INT TERM
    [ "$status" -ne 0 ] || mv -T "$partial" "$folder" || status=$?
    rm -rf "$partial"
    return "$status"
}

# cache_stop BUILD PARTIAL: ends the build's session and drops its folder.
cache_stop() {
    kill -TERM -- "-$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    rm -rf "$2"
}
