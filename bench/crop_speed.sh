#!/usr/bin/env bash
# What --crop auto's look for black bars costs against the render it comes
# before, on two minutes of 1080p, 25 fps H.264 (3000 frames, a keyframe
# every two seconds as streaming masters have them, a 1920x800 picture
# between bars of 140 rows) that this script makes with the ffmpeg program:
#
#   look     --crop auto, less --crop 1920x800+0+140, each with --frames 1:
#            the pass that finds the keyframes and the 32 looked at
#   render   the whole footage with --crop 1920x800+0+140
#
# The target is look / render at most 0.05, in wall time; the share of
# processor time (user and system, which busy neighbours add less to) is
# given beside it. Each time is the fastest of several runs (other programs
# only ever add time). Measurement, not a test: run it by hand on an
# otherwise idle machine.
#
#   bash bench/crop_speed.sh [RUNS]        # default 5 runs of each
#
# Needs the native build (build/native/chromastrander) and the ffmpeg
# program (scripts/install-deps installs it), and GNU time (/usr/bin/time).
# Set CHROMASTRANDER to time another build of the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/fastest_of.sh

runs=${1:-5}
tool=${CHROMASTRANDER:-build/native/chromastrander}
[ -x "$tool" ] || { echo "no $tool: build it first (cmake --build --preset native)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "no ffmpeg program: run scripts/install-deps" >&2; exit 1; }

# The footage is made once (it takes a few minutes) and kept in the build
# folder for later runs.
footage=build/crop-speed/letterbox.mp4
picture=1920x800+0+140
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$footage")"
if [ ! -s "$footage" ]; then
    echo "making $footage..."
    ffmpeg -v error -f lavfi -i "testsrc2=size=1920x800:rate=25" -frames:v 3000 \
        -vf "pad=1920:1080:0:140:black" -g 50 -c:v libx264 -pix_fmt yuv420p "$footage.part.mp4"
    mv "$footage.part.mp4" "$footage"
fi

found=$("$tool" render "$footage" -o "$work/p.png" --frames 1 --crop auto --verbose | grep '^crop')
echo "$found"
case "$found" in
*" $picture of "*) ;;
*) echo "--crop auto did not find $picture" >&2; exit 1 ;;
esac

echo "timing, fastest of $runs runs each:"
auto=$(fastest_of "$runs" "$tool" render "$footage" -o "$work/p.png" --frames 1 --crop auto)
named=$(fastest_of "$runs" "$tool" render "$footage" -o "$work/p.png" --frames 1 --crop "$picture")
render=$(fastest_of "$runs" "$tool" render "$footage" -o "$work/p.png" --crop "$picture")
awk -v auto="$auto" -v named="$named" -v render="$render" 'BEGIN {
    split(auto, a, " "); split(named, n, " "); split(render, r, " ")
    look = a[1] - n[1]; share = look / r[1]
    printf "wall       look %.3f s (%.3f - %.3f)  render %.3f s  share %.3f  (target 0.05: %s)\n",
        look, a[1], n[1], r[1], share, (share <= 0.05 ? "met" : "MISSED")
    look = a[2] - n[2]
    printf "processor  look %.3f s (%.3f - %.3f)  render %.3f s  share %.3f\n",
        look, a[2], n[2], r[2], look / r[2]
}'
