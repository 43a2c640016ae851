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
source "$(dirname "$0")/fastest_of.sh"

need_tool
need_ffmpeg

folder=build/whole-film
film=$folder/film.mp4
palette=${1:-$folder/palette.png}
mkdir -p "$(dirname "$palette")"
make_footage "$film" -stats -f lavfi \
    -i "color=c=0xB03A2E:size=640x360:rate=24:duration=7200,hue=h=t*0.05:b='2*sin(t/200)'" \
    -c:v libx264 -preset veryfast -g 48 -pix_fmt yuv420p

runs=${2:-1}
quick=${palette%.png}-keyframes.png

# Each render's progress shows on a terminal: an exact render of the film
# takes minutes.
exact=$(SHOW_PROGRESS=1 fastest_of "$runs" "$tool" render "$film" --columns 1920 -o "$palette")
keyframes=$(SHOW_PROGRESS=1 fastest_of "$runs" "$tool" render "$film" --columns 1920 --keyframes \
    -o "$quick")
awk -v exact="${exact% *}" -v keyframes="${keyframes% *}" 'BEGIN {
    ratio = exact / keyframes
    printf "exact frames   rendered in %.1f s\n", exact
    printf "--keyframes    rendered in %.2f s, %.1f times as fast (target 10: %s)\n",
        keyframes, ratio, (ratio >= 10 ? "met" : "MISSED")
}'
