# Sourced by the benchmark scripts.
#
# fastest_of RUNS COMMAND...: runs COMMAND RUNS times, its output discarded,
# and prints "WALL PROCESSOR": the least wall time of the runs and, apart,
# the least processor time (user and system, all threads of the command's
# processes), in seconds. Other programs on the machine only ever add time,
# and on a machine that others share processor time varies less than wall
# time. If BEFORE_EACH_RUN names a command, it runs, untimed, before each run.
# A run that fails stops the script.
fastest_of() {
    local runs=$1
    shift
    local times walls=() processors=()
    times=$(mktemp)
    for ((run = 0; run < runs; ++run)); do
        [ -z "${BEFORE_EACH_RUN:-}" ] || $BEFORE_EACH_RUN >/dev/null
        if ! /usr/bin/time -o "$times" -f "%e %U %S" "$@" >/dev/null 2>&1; then
            rm -f "$times"
            echo "failed: $*" >&2
            exit 1
        fi
        local wall user system
        read -r wall user system <"$times"
        walls+=("$wall")
        processors+=("$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')")
    done
    rm -f "$times"
    echo "$(printf '%s\n' "${walls[@]}" | sort -g | head -1)" \
        "$(printf '%s\n' "${processors[@]}" | sort -g | head -1)"
}
