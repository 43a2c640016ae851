#!/usr/bin/env bash
# What the render tool's light handling costs, as the ratio of its time with
# it to its time without, on 1080p, 25 fps footage of 300 frames that this
# script makes with the ffmpeg program:
#
#   PQ to SDR       10-bit HEVC in PQ: the default tone mapping against
#                   --hdr as-is, today's 10-bit conversion            target 1.2
#   PQ, bright      the same with most of the picture far above
#                   reference white                                   (no target)
#   HLG to SDR      10-bit HEVC in HLG, as PQ to SDR                  target 1.2
#   --linear        8-bit H.264: --linear against a plain render,
#                   at --depth 8 and at --depth 16                    target 1.15
#
# Each case runs at every level of the conversion's passes that the
# processor has (CHROMASTRANDER_CPU forced in turn: scalar, sse2, avx2,
# avx512), or at those LEVELS names; the targets are the AVX2 and AVX-512
# levels', SSE2 and scalar are measured and stated.
#
# The HDR footage is testsrc2's picture placed in HDR as BT.2408 places SDR
# pictures (its white at reference white, 203 cd/m², by zimg through
# FFmpeg's zscale filter); the bright footage is testsrc2's values taken as
# PQ code values, whites at 10000 cd/m², so that the tone curve works on
# most pixels. Each time is the fastest of several runs, the two renders of a
# case taking turns (other programs only ever add time). Measurement, not a
# test: run it by hand on an otherwise idle machine.
#
#   bash bench/light_speed.sh [RUNS]       # default 5 runs of each
#
# Needs the native build (build/native/chromastrander) and the ffmpeg
# program (scripts/install-deps installs it). Set CHROMASTRANDER to time
# another build of the tool.
set -euo pipefail
source "$(dirname "$0")/fastest_of.sh"

runs=${1:-5}

# The footage is made once and kept in the build folder for later runs.
footage=build/light-speed
set_up_renders

source_picture="testsrc2=size=1920x1080:rate=25"

make_sdr() { # FILE
    make_footage "$1" -f lavfi -i "$source_picture" -frames:v 300 -c:v libx264 -pix_fmt yuv420p
}

make_hdr() { # FILE TRANSFER [PLACEMENT]: 10-bit HEVC, tagged with the transfer
    make_footage "$1" -f lavfi -i "$source_picture" -frames:v 300 ${3:+-vf "$3"} \
        -c:v libx265 -x265-params log-level=error -pix_fmt yuv420p10le \
        -color_primaries bt2020 -color_trc "$2" -colorspace bt2020nc
}

# SDR placed at HDR reference white, by zimg in full precision.
placed() { # TRANSFER
    echo "format=gbrpf32le,zscale=tin=bt709:min=gbr:pin=bt709:rin=full:t=$1:npl=203:p=2020:m=2020_ncl:r=limited:agamma=0"
}

report() { # NAME "WALL CPU" without, "WALL CPU" with, TARGET (- for none)
    awk -v name="$1" -v without="$2" -v with="$3" -v target="$4" 'BEGIN {
        split(without, a, " "); split(with, b, " ")
        ratio = b[1] / a[1]
        verdict = target == "-" ? "no target" : \
            sprintf("target %s: %s", target, ratio <= target ? "met" : "MISSED")
        printf "%-18s %6.2f s -> %6.2f s  ratio %.2f  (%s); processor %5.2f s -> %5.2f s, %.2f\n",
            name, a[1], b[1], ratio, verdict, a[2], b[2], b[2] / a[2]
    }'
}

# The two renders of a case take turns (fastest_in_turn), so that a machine
# whose speed drifts meets both alike.
time_case() { # NAME TARGET RENDER_ARGS_WITHOUT ::: RENDER_ARGS_WITH
    local name=$1 target=$2
    shift 2
    local without=() times
    while [ "$1" != ::: ]; do
        without+=("$1")
        shift
    done
    shift
    times=($(fastest_in_turn "$runs" "$tool" render "${without[@]}" ::: "$tool" render "$@"))
    report "$name" "${times[0]} ${times[1]}" "${times[2]} ${times[3]}" "$target"
}

time_hdr() { # CLIP NAME TARGET: the default tone mapping against --hdr as-is
    local clip="$footage/$1.mp4"
    time_case "$2" "$3" "$clip" -o "$work/p.png" --hdr as-is ::: "$clip" -o "$work/p.png"
}

make_sdr "$footage/sdr.mp4"
make_hdr "$footage/pq.mp4" smpte2084 "$(placed smpte2084)"
make_hdr "$footage/pq_bright.mp4" smpte2084
make_hdr "$footage/hlg.mp4" arib-std-b67 "$(placed arib-std-b67)"

# The levels this processor has: those at which a short render runs (a
# level it lacks is refused).
if [ -z "${LEVELS:-}" ]; then
    LEVELS=""
    for level in scalar sse2 avx2 avx512; do
        CHROMASTRANDER_CPU=$level "$tool" render --frames 1 -o "$work/level.png" >/dev/null 2>&1 &&
            LEVELS="$LEVELS $level"
    done
fi

for level in $LEVELS; do
    export CHROMASTRANDER_CPU=$level
    wide=-
    case $level in avx2 | avx512) wide=yes ;; esac
    echo "level $level, fastest of $runs runs each:"
    time_hdr pq "PQ to SDR" "$([ $wide = yes ] && echo 1.2 || echo -)"
    time_hdr pq_bright "PQ, bright" -
    time_hdr hlg "HLG to SDR" "$([ $wide = yes ] && echo 1.2 || echo -)"
    for depth in 8 16; do
        time_case "--linear, $depth bits" "$([ $wide = yes ] && echo 1.15 || echo -)" \
            "$footage/sdr.mp4" -o "$work/p.png" --depth "$depth" \
            ::: "$footage/sdr.mp4" -o "$work/p.png" --depth "$depth" --linear
    done
done
