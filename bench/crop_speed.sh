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
# program (scripts/install-deps installs it). Set CHROMASTRANDER to time
# another build of the tool.
set -euo pipefail
source "$(dirname "$0")/fastest_of.sh"

runs=${1:-5}
set_up_renders
make_letterbox
picture=1920x800+0+140

found=$("$tool" render "$letterbox" -o "$work/p.png" --frames 1 --crop auto --verbose | grep '^crop')
echo "$found"
case "$found" in
*" $picture of "*) ;;
*) echo "--crop auto did not find $picture" >&2; exit 1 ;;
esac

echo "timing, fastest of $runs runs each:"
look=$(fastest_in_turn "$runs" "$tool" render "$letterbox" -o "$work/p.png" --frames 1 --crop auto \
    ::: "$tool" render "$letterbox" -o "$work/p.png" --frames 1 --crop "$picture")
render=$(fastest_of "$runs" "$tool" render "$letterbox" -o "$work/p.png" --crop "$picture")
report_look "$look" "$render" 0.05
