# Sourced by the benchmark scripts.
#
# fastest_of RUNS COMMAND...: runs COMMAND RUNS times, its output discarded,
# and prints "WALL PROCESSOR": the least wall time of the runs and, apart,
# the least processor time (user and system, all threads of the command's
# processes), in seconds. Other programs on the machine only ever add time,
# and on a machine that others share processor time varies less than wall
# time. If BEFORE_EACH_RUN names a command, it runs, untimed, before each run.
# A run that fails stops the script.

# One timed run of COMMAND, its output discarded: prints "WALL PROCESSOR".
timed_run() {
    local times
    times=$(mktemp)
    [ -z "${BEFORE_EACH_RUN:-}" ] || $BEFORE_EACH_RUN >/dev/null
    if ! /usr/bin/time -o "$times" -f "%e %U %S" "$@" >/dev/null 2>&1; then
        rm -f "$times"
        echo "failed: $*" >&2
        exit 1
    fi
    local wall user system
    read -r wall user system <"$times"
    rm -f "$times"
    echo "$wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')"
}

# The least wall time and, apart, the least processor time of the lines
# "WALL PROCESSOR" on standard input.
fastest() {
    awk 'NR == 1 || $1 < wall { wall = $1 } NR == 1 || $2 < cpu { cpu = $2 }
         END { print wall, cpu }'
}

fastest_of() {
    local runs=$1
    shift
    local run
    for ((run = 0; run < runs; ++run)); do
        timed_run "$@" || exit 1
    done | fastest
}

# fastest_in_turn RUNS N COMMAND_A... COMMAND_B...: the first N words are
# one command, the rest another; each runs RUNS times, the two taking turns,
# so that a machine whose speed drifts (a shared virtual machine) meets both
# alike. Prints "WALL PROCESSOR" of A, then of B, on one line.
fastest_in_turn() {
    local runs=$1 words=$2
    shift 2
    local first=("${@:1:words}") second=("${@:words+1}")
    local a b run
    a=$(mktemp)
    b=$(mktemp)
    for ((run = 0; run < runs; ++run)); do
        timed_run "${first[@]}" >>"$a" || exit 1
        timed_run "${second[@]}" >>"$b" || exit 1
    done
    echo "$(fastest <"$a") $(fastest <"$b")"
    rm -f "$a" "$b"
}
