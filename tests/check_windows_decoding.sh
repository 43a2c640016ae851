#!/usr/bin/env bash
# The Windows build's FFmpeg (scripts/build-windows-deps) decodes footage of
# every common kind to the very pixels that Debian's FFmpeg on this machine
# gives: clips are written here with the machine's ffmpeg, and the MD5 of
# each frame that frame_digests.exe prints under Wine is compared with what
# `ffmpeg -f framemd5` prints. The program, linked statically, imports only
# DLLs that every Windows has.
# Usage: check_windows_decoding.sh OBJDUMP RUN_UNDER_WINE PROGRAM FOLDER
set -euo pipefail
objdump=$1
run_under_wine=$2
program=$3
folder=$4
source "$(dirname "$0")/check_helpers.sh"

# Its own FAIL lines, if any; "imports: ..." otherwise, shown at the end.
imports=$(bash "$(dirname "$0")/check_windows_imports.sh" "$objdump" "$program") || failed=1

rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"

FRAMES=6
SIZE=256x144 # DNxHR takes nothing smaller than 256x120
picture=(-f lavfi -i "testsrc2=size=$SIZE:rate=25")
sound=(-f lavfi -i "sine=frequency=440:sample_rate=48000")

# clip NAME [ffmpeg output options...]: FRAMES frames of a moving test picture.
clip() {
    local name=$1
    shift
    ffmpeg -v error -y "${picture[@]}" -frames:v "$FRAMES" "$@" "$name" ||
        fail "the machine's ffmpeg cannot write $name"
}
# clip_with_sound NAME [options...]: the same, with a sound stream beside it.
clip_with_sound() {
    local name=$1
    shift
    ffmpeg -v error -y "${picture[@]}" "${sound[@]}" -map 0:v -map 1:a -frames:v "$FRAMES" \
        -shortest "$@" "$name" || fail "the machine's ffmpeg cannot write $name"
}

clip_with_sound h264.mp4 -c:v libx264 -pix_fmt yuv420p -bf 2 -c:a aac
clip_with_sound hevc10.mkv -c:v libx265 -pix_fmt yuv420p10le -x265-params log-level=error -c:a libopus
clip_with_sound vp8.webm -c:v libvpx -c:a libvorbis
clip_with_sound vp9.webm -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus
clip av1_10bit.mkv -c:v libaom-av1 -cpu-used 8 -pix_fmt yuv420p10le
clip_with_sound mpeg2.ts -c:v mpeg2video -bf 2 -c:a mp2
clip_with_sound mpeg2.mpg -c:v mpeg2video -c:a mp2
clip_with_sound mpeg4.avi -c:v mpeg4 -bf 2 -c:a libmp3lame
clip_with_sound prores.mov -c:v prores_ks -profile:v 3 -c:a pcm_s16le
clip_with_sound dnxhr.mxf -c:v dnxhd -profile:v dnxhr_sq -pix_fmt yuv422p -c:a pcm_s16le
clip ffv1_12bit.mkv -c:v ffv1 -level 3 -pix_fmt yuv444p12le
clip mjpeg.avi -c:v mjpeg -pix_fmt yuvj422p
clip v210.mov -c:v v210
clip qtrle.mov -c:v qtrle
clip utvideo.avi -c:v utvideo -pix_fmt yuv422p
clip dv.dv -target pal-dv -an
clip raw.nut -c:v rawvideo -pix_fmt yuv420p
clip clip.y4m -pix_fmt yuv422p
clip png_%04d.png -start_number 1
clip png16_%04d.png -start_number 1 -pix_fmt rgb48be
clip jpeg_%04d.jpg -start_number 1 -pix_fmt yuvj420p
clip tiff_%04d.tif -start_number 1 -compression_algo deflate
clip dpx_%04d.dpx -start_number 1 -pix_fmt gbrp10le
clip still.png -frames:v 1 -update 1
footage=(*.mp4 *.mkv *.webm *.ts *.mpg *.avi *.mov *.mxf *.dv *.nut *.y4m
    png_%04d.png png16_%04d.png jpeg_%04d.jpg tiff_%04d.tif dpx_%04d.dpx still.png)

expected=$(for name in "${footage[@]}"; do
    ffmpeg -v error -i "$name" -map 0:v:0 -fps_mode passthrough -f framemd5 - |
        awk -F', *' -v name="$name" '!/^#/ {print name, $NF}'
done)
output=$("$run_under_wine" "$program" "${footage[@]}" | tr -d '\r') ||
    fail "$(basename "$program") failed under Wine"
libraries=$(head -n 1 <<<"$output")
decoded=$(tail -n +2 <<<"$output")

for name in "${footage[@]}"; do
    want=$(grep -F "$name " <<<"$expected" || true)
    got=$(grep -F "$name " <<<"$decoded" || true)
    [ -n "$want" ] || fail "the machine's ffmpeg decodes no frame of $name"
    [ "$want" != "$got" ] || continue
    wanted=$(grep -c . <<<"$want" || true)
    gotten=$(grep -c . <<<"$got" || true)
    if [ "$wanted" != "$gotten" ]; then
        fail "$name: $gotten frames decoded under Wine, $wanted by ffmpeg"
    else
        first=$(diff <(echo "$want") <(echo "$got") | grep -o -m 1 '^[0-9]*' || true)
        fail "$name: frame $first decoded under Wine differs from ffmpeg's"
    fi
done

finish
echo "$libraries"
echo "decoded alike: ${#footage[@]} files, $(grep -c . <<<"$decoded") frames"
echo "$imports"
