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
# program (scripts/install-deps installs it). Set CHROMASTRANDER to time
# another build of the tool.
set -euo pipefail
source "$(dirname "$0")/fastest_of.sh"

runs=${1:-5}
set_up_renders
make_letterbox
whole=1920x1080+0+0

said=$("$tool" render "$letterbox" -o "$work/p.png" --frames 1 2>&1 >/dev/null)
echo "$said"
case "$said" in
*"black bars (140 rows top and bottom)"*) ;;
*) echo "the render did not warn of the bars" >&2; exit 1 ;;
esac

echo "timing, fastest of $runs runs each:"
look=$(fastest_in_turn "$runs" "$tool" render "$letterbox" -o "$work/p.png" --frames 1 \
    ::: "$tool" render "$letterbox" -o "$work/p.png" --frames 1 --crop "$whole")
renders=$(fastest_in_turn "$runs" "$tool" render "$letterbox" -o "$work/p.png" \
    ::: "$tool" render "$letterbox" -o "$work/p.png" --crop "$whole")
read -r with_wall with_cpu without_wall without_cpu <<<"$renders"
report_look "$look" "$without_wall $without_cpu" 0.03
awk -v ww="$with_wall" -v wc="$with_cpu" -v nw="$without_wall" -v nc="$without_cpu" 'BEGIN {
    printf "render     with the look %.3f s, without %.3f s: %.3f; processor %.3f s, %.3f s: %.3f\n",
        ww, nw, ww / nw, wc, nc, wc / nc
}'
