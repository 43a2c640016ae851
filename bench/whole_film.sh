#!/usr/bin/env bash
# A whole film into a 1920-column palette: makes two hours of 24 fps video
# (640x360 H.264, a keyframe every two seconds, its colour turning once
# round the hue circle and its light swelling and sinking) with the ffmpeg
# program, then renders it with --columns 1920, each column lent its exact
# frame, and again with --keyframes, each column lent the keyframe at or
# before its frame (target: at least 10 times as fast), and says how long
# each took.
#
#   bash bench/whole_film.sh [PALETTE.png] [RUNS]
#       # default build/whole-film/palette.png (and palette-keyframes.png), 1 run
#
# Each time is the fastest of RUNS runs. Making the film takes several
# minutes; it is kept in build/whole-film for later runs. Needs the native
# build and the ffmpeg program (scripts/install-deps installs it).
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${CHROMASTRANDER:-build/native/chromastrander}
[ -x "$tool" ] || { echo "no $tool: build it first (cmake --build --preset native)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "no ffmpeg program: run scripts/install-deps" >&2; exit 1; }

folder=build/whole-film
film=$folder/film.mp4
palette=${1:-$folder/palette.png}
mkdir -p "$folder"

if [ ! -s "$film" ]; then
    echo "making $film (two hours of video; this takes several minutes)..."
    ffmpeg -v error -stats -f lavfi \
        -i "color=c=0xB03A2E:size=640x360:rate=24:duration=7200,hue=h=t*0.05:b='2*sin(t/200)'" \
        -c:v libx264 -preset veryfast -g 48 -pix_fmt yuv420p "$film.part.mp4"
    mv "$film.part.mp4" "$film"
fi

runs=${2:-1}
quick=${palette%.png}-keyframes.png

# The fastest of $runs runs of the command, in nanoseconds.
fastest() {
    local best=0 start took
    for ((i = 0; i < runs; ++i)); do
        start=$(date +%s%N)
        "$@" >/dev/null
        took=$(($(date +%s%N) - start))
        if [ "$best" -eq 0 ] || [ "$took" -lt "$best" ]; then best=$took; fi
    done
    echo "$best"
}

exact=$(fastest "$tool" render "$film" --columns 1920 -o "$palette")
keyframes=$(fastest "$tool" render "$film" --columns 1920 --keyframes -o "$quick")
awk -v exact="$exact" -v keyframes="$keyframes" 'BEGIN {
    ratio = exact / keyframes
    printf "exact frames   rendered in %.1f s\n", exact / 1e9
    printf "--keyframes    rendered in %.2f s, %.1f times as fast (target 10: %s)\n",
        keyframes / 1e9, ratio, (ratio >= 10 ? "met" : "MISSED")
}'
