#!/usr/bin/env bash
# What the look for black bars costs a render without --crop (the look that
# warns "the picture has black bars ...; --crop auto leaves them out"): the
# pass that finds the keyframes and the 8 of them looked at, against the
# render it comes before, on two minutes of 1080p, 25 fps H.264 (3000
# frames, a keyframe every two seconds, a 1920x800 picture between bars of
# 140 rows) that this script makes with the ffmpeg program:
#
#   look     a render of --frames 1, less the same with --crop
#            1920x1080+0+0 (the whole frame named: no look)
#   render   the whole footage, with the look, and without it (--crop
#            1920x1080+0+0), the two taking turns
#
# The target is the look within 3% of the render, in wall time; processor
# time (user and system, which busy neighbours add less to) is given beside
# it. Each time is the fastest of several runs (other programs only ever
# add time). Measurement, not a test: run it by hand on an otherwise idle
# machine.
#
#   bash bench/bars_hint_speed.sh [RUNS]        # default 5 runs of each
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
footage=build/bars-hint/letterbox.mp4
whole=1920x1080+0+0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$footage")"
if [ ! -s "$footage" ]; then
    echo "making $footage..."
    ffmpeg -v error -f lavfi -i "testsrc2=size=1920x800:rate=25" -frames:v 3000 \
        -vf "pad=1920:1080:0:140:black" -g 50 -c:v libx264 -pix_fmt yuv420p "$footage.part.mp4"
    mv "$footage.part.mp4" "$footage"
fi

said=$("$tool" render "$footage" -o "$work/p.png" --frames 1 2>&1 >/dev/null)
echo "$said"
case "$said" in
*"black bars (140 rows top and bottom)"*) ;;
*) echo "the render did not warn of the bars" >&2; exit 1 ;;
esac

echo "timing, fastest of $runs runs each:"
look=$(fastest_in_turn "$runs" 7 "$tool" render "$footage" -o "$work/p.png" --frames 1 \
    "$tool" render "$footage" -o "$work/p.png" --frames 1 --crop "$whole")
renders=$(fastest_in_turn "$runs" 5 "$tool" render "$footage" -o "$work/p.png" \
    "$tool" render "$footage" -o "$work/p.png" --crop "$whole")
awk -v look="$look" -v renders="$renders" 'BEGIN {
    split(look, l, " "); split(renders, r, " ")
    cost = l[1] - l[3]; share = cost / r[3]
    printf "wall       look %.3f s (%.3f - %.3f)  render %.3f s  share %.3f  (target 0.03: %s)\n",
        cost, l[1], l[3], r[3], share, (share <= 0.03 ? "met" : "MISSED")
    printf "           render with the look %.3f s, without %.3f s: %.3f\n", r[1], r[3], r[1] / r[3]
    cost = l[2] - l[4]
    printf "processor  look %.3f s (%.3f - %.3f)  render %.3f s  share %.3f\n",
        cost, l[2], l[4], r[4], cost / r[4]
    printf "           render with the look %.3f s, without %.3f s: %.3f\n", r[2], r[4], r[2] / r[4]
}'
