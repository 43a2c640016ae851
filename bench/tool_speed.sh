#!/usr/bin/env bash
# The render tool's speed against FFmpeg's own decoding of the same file
# (`ffmpeg -i FILE -f null -`), on 1080p, 25 fps H.264 footage that this
# script makes with the ffmpeg program:
#
#   8 bits          300 frames, the tool at 8 bits per channel     target 0.7
#   16 bits         the same, at 16 bits per channel                target 0.5
#   --columns 100   3000 frames, spread over 100 columns            target 0.9
#
# Each ratio is FFmpeg's time over the tool's, both the fastest of several
# runs (other programs only ever add time); 1 means as fast as decoding
# alone. Measurement, not a test: run it by hand on an otherwise idle machine.
#
#   bash bench/tool_speed.sh [RUNS]        # default 5 runs of each
#
# Needs the native build (build/native/chromastrander) and the ffmpeg
# program (scripts/install-deps installs it). Set CHROMASTRANDER to time
# another build of the tool.
set -euo pipefail
source "$(dirname "$0")/fastest_of.sh"

runs=${1:-5}

# The footage is made once (it takes a few minutes) and kept in the build
# folder for later runs.
footage=build/tool-speed
set_up_renders

make_hd() { # FRAMES FILE
    make_footage "$2" -f lavfi -i "testsrc2=size=1920x1080:rate=25" -frames:v "$1" \
        -c:v libx264 -pix_fmt yuv420p
}

# The fastest wall time of $runs runs of the command, in seconds.
fastest_wall() {
    local times
    times=$(fastest_of "$runs" "$@")
    echo "${times% *}"
}

report() { # NAME FFMPEG_SECONDS TOOL_SECONDS TARGET
    awk -v name="$1" -v decode="$2" -v tool="$3" -v target="$4" 'BEGIN {
        ratio = decode / tool
        printf "%-16s ffmpeg %6.3f s  tool %6.3f s  ratio %.2f  (target %s: %s)\n",
            name, decode, tool, ratio, target, (ratio >= target ? "met" : "MISSED")
    }'
}

make_hd 300 "$footage/hd.mp4"
make_hd 3000 "$footage/long.mp4"

echo "timing, fastest of $runs runs each:"
decode=$(fastest_wall ffmpeg -v error -i "$footage/hd.mp4" -f null -)
eight=$(fastest_wall "$tool" render "$footage/hd.mp4" -o "$work/p.png")
report "8 bits" "$decode" "$eight" 0.7
sixteen=$(fastest_wall "$tool" render "$footage/hd.mp4" -o "$work/p.png" --depth 16)
report "16 bits" "$decode" "$sixteen" 0.5
decode_long=$(fastest_wall ffmpeg -v error -i "$footage/long.mp4" -f null -)
spread=$(fastest_wall "$tool" render "$footage/long.mp4" -o "$work/p.png" --columns 100)
report "--columns 100" "$decode_long" "$spread" 0.9
