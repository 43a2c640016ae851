#!/usr/bin/env bash
# An archive's work on this machine: the two-hour 1080p films of
# bench/archive_film.sh (MP4 and Matroska) rendered at --columns 1920, exact
# frames and --keyframes, each on two cores (taskset -c 0,1), with GNU
# time's wall time, processor time and maximum resident set; then the two
# films as a batch with --jobs 2 --keyframes, and the films an hour that
# makes (target: a thousand two-hour films in eight hours, at most 28.8 s a
# film). CORES=2,3 runs them on other cores (taskset's list).
#
#   bash bench/archive_speed.sh [RUNS] [exact|keyframes|batch|count]...
#       # default 2 runs of keyframes, batch and count; exact takes
#       # about a quarter of an hour a film, so it is asked for by name
#
# Each render is run with the film's pages first put out of the page cache
# (cold: as a film of an archive is read, once) and again straight after
# (warm); exact frames cold only. `count` times what a --keyframes render pays before its first
# column: --columns 1 opens the film, counts its frames and decodes one
# keyframe. The load average before each run is printed beside it: the
# figures are only as steady as the machine. Measurement, not a test.
#
# Needs the native build (build/native/chromastrander), GNU time
# (/usr/bin/time), taskset and the ffmpeg program. Set CHROMASTRANDER to
# time another build of the tool.
set -euo pipefail
source "$(dirname "$0")/fastest_of.sh"

runs=${1:-2}
shift || true
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(keyframes batch count)

cores=${CORES:-0,1} # taskset's list
need_tool
need_gnu_time

listed=$(bash bench/archive_film.sh)
mapfile -t films <<<"$listed"
work=${ARCHIVE_SPEED_OUT:-build/archive-speed}
mkdir -p "$work"

# Puts the film's pages out of the page cache, as a film not read lately.
evict() {
    dd if="$1" iflag=nocache count=0 status=none
}

load() {
    cut -d' ' -f1 /proc/loadavg
}

# One render on the cores: LABEL FILM CACHE OPTIONS... Prints a line of
# wall time, processor time, maximum resident set and what was read from
# the disk (not from the page cache).
render() {
    local label=$1 film=$2 cache=$3
    shift 3
    [ "$cache" = warm ] || evict "$film"
    local before out=$work/$label-$(basename "${film%.*}")-${film##*.}
    before=$(load)
    taskset -c "$cores" /usr/bin/time -f '%e %U %S %M %I' -o "$out.time" \
        "$tool" render "$film" -o "$out.png" "$@" >/dev/null 2>"$out.log" ||
        { tail -5 "$out.log" >&2; exit 1; }
    awk -v what="$label ${film##*.} $cache" -v load="$before" 'END {
        printf "%-20s %8.2f s wall %8.2f s cpu %6.0f MiB %7.0f MB from disk  (load %s)\n",
            what, $1, $2 + $3, $4 / 1024, $5 * 512 / 1e6, load
    }' "$out.time"
}

each_film() { # LABEL CACHES OPTIONS...
    local label=$1 caches=$2
    shift 2
    for ((r = 1; r <= runs; ++r)); do
        for film in "${films[@]}"; do
            for cache in $caches; do
                render "$label" "$film" "$cache" "$@"
            done
        done
    done
}

batch() {
    local folder=$work/batch-films
    rm -rf "$folder" && mkdir -p "$folder"
    for film in "${films[@]}"; do # named apart: film-2h.mp4 and film-2h.mkv would share a NAME
        ln -s "$film" "$folder/film-${film##*.}.${film##*.}"
    done
    for ((r = 1; r <= runs; ++r)); do
        for film in "${films[@]}"; do evict "$film"; done
        local before
        before=$(load)
        taskset -c "$cores" /usr/bin/time -f '%e %U %S %M %I' -o "$work/batch.time" \
            "$tool" render "$folder" --output-dir "$work/batch" --jobs 2 --force \
            --columns 1920 --keyframes >/dev/null 2>"$work/batch.log" ||
            { tail -5 "$work/batch.log" >&2; exit 1; }
        awk -v films=${#films[@]} -v load="$before" 'END {
            a_film = $1 / films
            printf "batch --jobs 2, %d films, cold: %.2f s wall, %.2f s cpu, at most %.0f MiB a film;",
                films, $1, $2 + $3, $4 / 1024
            printf " %.1f s a film, %.0f films an hour (target 125: %s)  (load %s)\n",
                a_film, 3600 / a_film, (a_film <= 28.8 ? "met" : "MISSED"), load
        }' "$work/batch.time"
    done
}

for part in "${parts[@]}"; do
    case $part in
    exact) each_film exact cold --columns 1920 ;;
    keyframes) each_film keyframes "cold warm" --columns 1920 --keyframes ;;
    count) each_film count "cold warm" --columns 1 --keyframes ;;
    batch) batch ;;
    *) echo "unknown part $part: exact, keyframes, batch or count" >&2; exit 1 ;;
    esac
done
