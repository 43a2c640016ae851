#!/usr/bin/env bash
# Whether every level of the conversion's passes that the processor has
# draws the same palette from bench/light_speed.sh's footage (1080p, plain
# H.264, PQ and HLG HEVC, made by that script in build/light-speed): each
# render's CSV at each level against the widest level's, at 8 and 16 bits,
# with --linear too. AVX2 and AVX-512 should agree byte for byte, SSE2 and
# scalar within one level. Prints the largest difference of each render at
# each level. Measurement, not a test: it takes minutes (the scalar level
# most).
#
#   bash bench/light_speed.sh 1 && bash bench/level_palettes.sh [FRAMES]
set -euo pipefail
source "$(dirname "$0")/fastest_of.sh"

frames=${1:-300}
footage=build/light-speed
need_tool
[ -s "$footage/hlg.mp4" ] || { echo "no footage in $footage: run bench/light_speed.sh" >&2; exit 1; }
make_work_folder

levels=()
for level in avx512 avx2 sse2 scalar; do
    CHROMASTRANDER_CPU=$level "$tool" render --frames 1 -o "$work/level.png" >/dev/null 2>&1 &&
        levels+=("$level")
done
widest=${levels[0]}

# The largest difference of any channel of any column between two CSVs.
largest() { # A.csv B.csv
    paste -d, "$1" "$2" | awk -F, 'NR > 1 {
        n = NF / 2
        for (i = 2; i <= n; ++i) { d = $i - $(i + n); if (d < 0) d = -d; if (d > m) m = d }
    } END { print m + 0 }'
}

renders=("sdr.mp4" "sdr.mp4 --depth 16" "sdr.mp4 --linear" "sdr.mp4 --linear --depth 16"
    "pq.mp4" "pq.mp4 --depth 16" "hlg.mp4" "hlg.mp4 --depth 16")
echo "against $widest, $frames frames, largest difference of a channel (levels of the depth):"
for render in "${renders[@]}"; do
    read -r -a args <<<"$render"
    args[0]=$footage/${args[0]}
    line=$(printf '%-28s' "$render")
    for level in "${levels[@]}"; do
        CHROMASTRANDER_CPU=$level "$tool" render "${args[@]}" --frames "$frames" \
            -o "$work/$level.png" --colors "$work/$level.csv" >/dev/null
        [ "$level" = "$widest" ] && continue
        line+="  $level $(largest "$work/$widest.csv" "$work/$level.csv")"
    done
    echo "$line"
done
