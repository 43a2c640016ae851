#!/usr/bin/env bash
# A batch of films against the same films rendered one by one: twenty short
# clips (two seconds of 640x360, 25 fps H.264 each, made with the ffmpeg
# program) rendered
#
#   singly          one run of the tool per clip, in turn, as a shell loop does
#   --jobs 1        one batch over their folder, a film at a time      target 1.1
#   --jobs 2        the same, two films at a time
#
# and says what the batch costs against the sum of the single runs (at most
# 1.1 times it), and what two jobs gain over one on this machine. Each time
# is the fastest of several rounds, the three kinds taking turns within a
# round so that a busy spell of the machine falls on all of them alike.
# Measurement, not a test: run it by hand on an otherwise idle machine.
#
#   bash bench/batch_speed.sh [ROUNDS]     # default 5 rounds
#
# Needs the native build (build/native/chromastrander) and the ffmpeg
# program (scripts/install-deps installs it). Set CHROMASTRANDER to time
# another build of the tool.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
clips=20
tool=${CHROMASTRANDER:-build/native/chromastrander}
[ -x "$tool" ] || { echo "no $tool: build it first (cmake --build --preset native)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "no ffmpeg program: run scripts/install-deps" >&2; exit 1; }

# The clips are made once and kept in the build folder for later runs.
folder=build/batch-speed/clips
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$folder"
for ((i = 1; i <= clips; ++i)); do
    clip=$(printf '%s/clip%02d.mp4' "$folder" "$i")
    [ -s "$clip" ] && continue
    ffmpeg -v error -f lavfi -i "testsrc2=size=640x360:rate=25:duration=2,hue=h=$((i * 18))" \
        -c:v libx264 -pix_fmt yuv420p "$clip.part.mp4"
    mv "$clip.part.mp4" "$clip"
done

now() { date +%s%N; }

# Each clip by a run of its own, in turn: nanoseconds in all.
singly() {
    local start
    start=$(now)
    for clip in "$folder"/*.mp4; do
        "$tool" render "$clip" -o "$work/single.png" >/dev/null
    done
    echo $(($(now) - start))
}

# The folder as one batch with --jobs $1: nanoseconds.
batch() {
    local start
    start=$(now)
    "$tool" render "$folder" --output-dir "$work/batch" --jobs "$1" >/dev/null
    echo $(($(now) - start))
}

best_singly=0 best_one=0 best_two=0
fastest() { # BEST NEW
    if [ "$1" -eq 0 ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi
}
echo "timing $clips clips, fastest of $rounds rounds:"
for ((r = 1; r <= rounds; ++r)); do
    best_singly=$(fastest "$best_singly" "$(singly)")
    best_one=$(fastest "$best_one" "$(batch 1)")
    best_two=$(fastest "$best_two" "$(batch 2)")
done

awk -v singly="$best_singly" -v one="$best_one" -v two="$best_two" -v clips="$clips" 'BEGIN {
    ratio = one / singly
    printf "singly    %6.3f s  (%.3f s a clip)\n", singly / 1e9, singly / 1e9 / clips
    printf "--jobs 1  %6.3f s  %.3f of singly  (target at most 1.1: %s)\n", one / 1e9, ratio,
        (ratio <= 1.1 ? "met" : "MISSED")
    printf "--jobs 2  %6.3f s  %.2fx as fast as --jobs 1\n", two / 1e9, one / two
}'
