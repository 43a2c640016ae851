# shellcheck shell=bash
# Sourced by the benchmark scripts: what they share to set up (the tool
# they time, the programs they need, a folder for the renders' outputs,
# footage made once) and to time the runs. It moves to the top of the tree,
# where the scripts' paths start.
#
# fastest_of RUNS COMMAND...: runs COMMAND RUNS times, its output discarded,
# and prints "WALL PROCESSOR": the least wall time of the runs and, apart,
# the least processor time (user and system, all threads of the command's
# processes), in seconds to the millisecond. Other programs on the machine
# only ever add time, and on a machine that others share processor time
# varies less than wall time. COMMAND may be a function of the script. If
# BEFORE_EACH_RUN names a command, it runs, untimed, before each run. If
# SHOW_PROGRESS is set, the command's standard error stays the script's (a
# render's progress bar on a terminal). A run that fails stops the script,
# saying what the command said last.
#
# fastest_in_turn RUNS COMMAND_A... ::: COMMAND_B... [::: COMMAND_C...]:
# each command runs RUNS times, the commands taking turns, so that a machine
# whose speed drifts (a shared virtual machine) meets them all alike. Prints
# "WALL PROCESSOR" of each, in order, on one line.

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The render tool timed: CHROMASTRANDER, or the native build's.
tool=${CHROMASTRANDER:-build/native/chromastrander}

need_tool() {
    [ -x "$tool" ] || { echo "no $tool: build it first (cmake --build --preset native)" >&2; exit 1; }
}

need_ffmpeg() {
    command -v ffmpeg >/dev/null || { echo "no ffmpeg program: run scripts/install-deps" >&2; exit 1; }
}

need_gnu_time() {
    [ -x /usr/bin/time ] || { echo "no GNU time (/usr/bin/time): apt-get install time" >&2; exit 1; }
}

# A folder for what the renders write, $work, removed when the script ends.
make_work_folder() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# What a script that renders footage it makes needs: the tool, the ffmpeg
# program and a folder for the renders' outputs.
set_up_renders() {
    need_tool
    need_ffmpeg
    make_work_folder
}

# make_footage FILE FFMPEG_OPTIONS...: unless FILE is there from an earlier
# run, the ffmpeg program writes it from the options, under a name of its
# own until it is whole, so that a run cut short leaves no footage half made.
make_footage() {
    local file=$1
    shift
    [ -s "$file" ] && return
    echo "making $file..."
    mkdir -p "$(dirname "$file")"
    local part=$file.part.${file##*.}
    ffmpeg -v error "$@" "$part"
    mv "$part" "$file"
}

# The letterboxed footage that crop_speed.sh and bars_hint_speed.sh look
# into: two minutes of 1080p, 25 fps H.264 (3000 frames, a keyframe every
# two seconds as streaming masters have them, a 1920x800 picture between
# bars of 140 rows). Making it takes a few minutes; it is kept in the build
# folder for later runs.
letterbox=build/letterbox/letterbox.mp4
make_letterbox() {
    make_footage "$letterbox" -f lavfi -i "testsrc2=size=1920x800:rate=25" -frames:v 3000 \
        -vf "pad=1920:1080:0:140:black" -g 50 -c:v libx264 -pix_fmt yuv420p
}

# report_look LOOK RENDER TARGET: what a look at the footage costs the
# render it comes before. LOOK is fastest_in_turn's line of a render of one
# frame with the look and the same without it, RENDER the whole render's
# "WALL PROCESSOR" without it. Prints the look's wall time and its share of
# the render's against TARGET, then the same in processor time.
report_look() {
    awk -v look="$1" -v render="$2" -v target="$3" 'BEGIN {
        split(look, l, " "); split(render, r, " ")
        cost = l[1] - l[3]; share = cost / r[1]
        printf "wall       look %.3f s (%.3f - %.3f)  render %.3f s  share %.3f  (target %s: %s)\n",
            cost, l[1], l[3], r[1], share, target, (share <= target ? "met" : "MISSED")
        cost = l[2] - l[4]
        printf "processor  look %.3f s (%.3f - %.3f)  render %.3f s  share %.3f\n",
            cost, l[2], l[4], r[2], cost / r[2]
    }'
}

# One timed run of COMMAND, its output discarded: prints "WALL PROCESSOR".
# The names of its variables and fastest_in_turn's are their own, as a
# command that is a function of the script sees them.
timed_run() {
    local TIMEFORMAT='%3R %3U %3S' run_errors run_times run_status=0
    run_errors=$(mktemp)
    [ -z "${BEFORE_EACH_RUN:-}" ] || $BEFORE_EACH_RUN >/dev/null
    if [ -n "${SHOW_PROGRESS:-}" ]; then
        run_times=$({ time "$@" >/dev/null 2>&3; } 3>&2 2>&1) || run_status=$?
    else
        run_times=$({ time "$@" >/dev/null 2>"$run_errors"; } 2>&1) || run_status=$?
    fi
    if [ "$run_status" -ne 0 ]; then
        echo "failed: $*" >&2
        tail -5 "$run_errors" >&2
        rm -f "$run_errors"
        exit 1
    fi
    rm -f "$run_errors"
    local run_wall run_user run_system
    read -r run_wall run_user run_system <<<"$run_times"
    echo "$run_wall $(awk -v u="$run_user" -v s="$run_system" 'BEGIN { print u + s }')"
}

# The least wall time and, apart, the least processor time of the lines
# "WALL PROCESSOR" on standard input.
least_times() {
    awk 'NR == 1 || $1 < wall { wall = $1 } NR == 1 || $2 < cpu { cpu = $2 }
         END { print wall, cpu }'
}

fastest_in_turn() {
    local turn_runs=$1
    shift
    local turn_words=("$@") turn_starts=(0) turn_ends=() turn_i turn_run turn_folder
    for ((turn_i = 0; turn_i < ${#turn_words[@]}; ++turn_i)); do
        if [ "${turn_words[turn_i]}" = ::: ]; then
            turn_ends+=("$turn_i")
            turn_starts+=($((turn_i + 1)))
        fi
    done
    turn_ends+=("${#turn_words[@]}")
    turn_folder=$(mktemp -d)
    for ((turn_run = 0; turn_run < turn_runs; ++turn_run)); do
        for ((turn_i = 0; turn_i < ${#turn_starts[@]}; ++turn_i)); do
            timed_run "${turn_words[@]:turn_starts[turn_i]:turn_ends[turn_i]-turn_starts[turn_i]}" \
                >>"$turn_folder/$turn_i" || exit 1
        done
    done
    local turn_results=()
    for ((turn_i = 0; turn_i < ${#turn_starts[@]}; ++turn_i)); do
        turn_results+=("$(least_times <"$turn_folder/$turn_i")")
    done
    rm -rf "$turn_folder"
    echo "${turn_results[*]}"
}

fastest_of() {
    fastest_in_turn "$@"
}
