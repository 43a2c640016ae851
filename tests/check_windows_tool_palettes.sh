#!/usr/bin/env bash
# chromastrander.exe under Wine draws the very palettes that the Linux tool
# draws: footage of a few kinds is written here with the machine's ffmpeg,
# rendered by both with the same options, and every output must be the
# same, byte for byte, HDR footage's tone mapping included, at every level
# of the conversion's passes that the processor has (CHROMASTRANDER_CPU
# forced for both in turn; Wine runs on the same processor). A batch renders
# films whose names hold spaces and letters outside ASCII, each in a process
# of its own, with its record and the folder's index.
# Usage: check_windows_tool_palettes.sh LINUX_TOOL RUN_TOOL_UNDER_WINE PROGRAM.exe FOLDER
# Exits 77 (skipped) when the Linux tool is not built: the native preset
# builds it.
set -euo pipefail
linux_tool=$1
run_under_wine=$2
program=$3
folder=$4
source "$(dirname "$0")/check_helpers.sh"

if [ ! -x "$linux_tool" ]; then
    echo "no Linux tool at $linux_tool to compare with: build the native preset first"
    exit 77
fi

rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"

picture=(-f lavfi -i "testsrc2=size=320x180:rate=25")
# clip NAME [ffmpeg options...]: 2 seconds of a moving test picture.
clip() {
    local name=$1
    shift
    ffmpeg -v error -y "${picture[@]}" -frames:v 50 "$@" "$name" ||
        fail "the machine's ffmpeg cannot write $name"
}
clip h264.mp4 -c:v libx264 -pix_fmt yuv420p -bf 2
clip "shot ü é.mov" -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le
clip letterbox.mkv -c:v ffv1 -vf "scale=320:132,pad=320:180:0:24"
clip seq_%04d.png -start_number 1001
# hdr NAME TRANSFER: 10-bit HEVC tagged as HDR, tone-mapped to SDR by both.
hdr() {
    clip "$1" -c:v libx265 -x265-params log-level=error -pix_fmt yuv420p10le \
        -color_primaries bt2020 -color_trc "$2" -colorspace bt2020nc
}
hdr pq.mp4 smpte2084
hdr hlg.mp4 arib-std-b67

# render NAME ARGUMENTS...: the same render by both tools, into linux/NAME
# and windows/NAME, each run in its own folder.
render() {
    local name=$1
    shift
    mkdir -p "linux/$name" "windows/$name"
    (cd "linux/$name" && "$linux_tool" render "$@" >/dev/null) ||
        fail "$name: the Linux tool failed"
    (cd "windows/$name" && "$run_under_wine" "$program" render "$@" >/dev/null) ||
        fail "$name: chromastrander.exe failed under Wine"
}

render plain ../../h264.mp4 -o palette.png --colors palette.csv
# A path from the root, as Windows also writes them (with / or \).
render "from the root" "$PWD/h264.mp4" -o palette.png
render columns ../../h264.mp4 -o palette.png --columns 17 --mode luminance
render deep "../../shot ü é.mov" -o palette.png --depth 16 --colors palette.csv
render crop ../../letterbox.mkv -o palette.png --crop auto
render linear ../../h264.mp4 -o palette.png --linear --start 0:01
render sequence ../../seq_%04d.png -o palette.png --rate 25 --depth 16
render pq ../../pq.mp4 -o palette.png --colors palette.csv
render "pq deep" ../../pq.mp4 -o palette.png --depth 16
render hlg ../../hlg.mp4 -o palette.png --colors palette.csv
render "hlg deep" ../../hlg.mp4 -o palette.png --depth 16
render "named ü" ../../h264.mp4 -o "palette ü é.png" --report "page ü.html"
mkdir -p films
cp h264.mp4 "films/a film ü.mp4"
cp "shot ü é.mov" "films/"
render batch ../../films --output-dir "out dir" --csv --jobs 2

# The light's passes at each level the processor has: those at which the
# Linux tool renders (a level it lacks is refused).
for level in scalar sse2 avx2 avx512; do
    CHROMASTRANDER_CPU=$level "$linux_tool" render h264.mp4 --frames 1 -o level.png \
        >/dev/null 2>&1 || continue
    rm -f level.png
    export CHROMASTRANDER_CPU=$level
    render "pq $level" ../../pq.mp4 -o palette.png --colors palette.csv --depth 16
    render "hlg $level" ../../hlg.mp4 -o palette.png --colors palette.csv
    render "linear $level" ../../h264.mp4 -o palette.png --linear --depth 16 --colors palette.csv
    unset CHROMASTRANDER_CPU
done

compared=0
while IFS= read -r -d '' file; do
    other=windows/${file#linux/}
    if [ ! -f "$other" ]; then
        fail "chromastrander.exe did not write ${file#linux/}"
    elif [[ $file == *.json ]]; then
        # A film's record names the module, its size and times: each
        # system's own. Both must tell of a film rendered.
        grep -q '"succeeded": true' "$other" || fail "${file#linux/}: no film rendered"
    elif ! cmp -s "$file" "$other"; then
        fail "${file#linux/} differs between the Linux tool and chromastrander.exe"
    fi
    compared=$((compared + 1))
done < <(find linux -type f -print0)
extra=$(cd windows && find . -type f | sort | sed 's|^\./||' | while IFS= read -r file; do
    [ -f "../linux/$file" ] || echo "$file"
done)
[ -z "$extra" ] || fail "chromastrander.exe also wrote: $extra"
finish
echo "alike, byte for byte: $compared outputs"
