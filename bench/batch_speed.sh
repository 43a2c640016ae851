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
source "$(dirname "$0")/fastest_of.sh"

rounds=${1:-5}
clips=20

# The clips are made once and kept in the build folder for later runs.
folder=build/batch-speed/clips
set_up_renders
for ((i = 1; i <= clips; ++i)); do
    make_footage "$(printf '%s/clip%02d.mp4' "$folder" "$i")" \
        -f lavfi -i "testsrc2=size=640x360:rate=25:duration=2,hue=h=$((i * 18))" \
        -c:v libx264 -pix_fmt yuv420p
done

# Each clip by a run of its own, in turn.
singly() {
    for clip in "$folder"/*.mp4; do
        "$tool" render "$clip" -o "$work/single.png" || return
    done
}

# The folder as one batch with --jobs $1, every film rendered again (a
# batch skips the films an earlier one rendered whole into its folder).
batch() {
    "$tool" render "$folder" --output-dir "$work/batch" --jobs "$1" --force
}

echo "timing $clips clips, fastest of $rounds rounds:"
times=$(fastest_in_turn "$rounds" singly ::: batch 1 ::: batch 2)
read -r singly _ one _ two _ <<<"$times"

awk -v singly="$singly" -v one="$one" -v two="$two" -v clips="$clips" 'BEGIN {
    ratio = one / singly
    printf "singly    %6.3f s  (%.3f s a clip)\n", singly, singly / clips
    printf "--jobs 1  %6.3f s  %.3f of singly  (target at most 1.1: %s)\n", one, ratio,
        (ratio <= 1.1 ? "met" : "MISSED")
    printf "--jobs 2  %6.3f s  %.2fx as fast as --jobs 1\n", two, one / two
}'
