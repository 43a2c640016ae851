#!/usr/bin/env bash
# A film as an archive holds them, for measuring the render tool on real
# work: two hours of 1080p at 23.976 fps, a busy picture (moving colour
# gradients under a fractal pattern, shots cut every eleven seconds with a
# jump in hue, the light swelling and sinking) with film grain over it,
# H.264 from x264 at about 8 Mb/s with B-frames and a keyframe at every cut
# and at least every ten seconds, and a stereo AAC track, in MP4 and in
# Matroska.
#
#   bash bench/archive_film.sh        # prints the two films' paths
#
# The films go to ${XDG_CACHE_HOME:-$HOME/.cache}/chromastrander/bench/
# (about 15 GB for the two), outside the work tree, made once and reused.
# Encoding two hours of grain at 1080p would take hours of processor time,
# so five minutes are encoded (under nice -n 19, about seven minutes on a
# shared machine) and laid end to end 24 times by stream copy: each copy
# starts on a keyframe with a closed picture group, so the result has the
# bit rate and keyframe spacing of the encode throughout and timestamps
# running on from copy to copy. The Matroska film is the MP4 film's streams
# copied into Matroska. Needs the ffmpeg program (scripts/install-deps
# installs it).
set -euo pipefail
source "$(dirname "$0")/fastest_of.sh"

need_ffmpeg

folder=${XDG_CACHE_HOME:-$HOME/.cache}/chromastrander/bench
segment=$folder/segment-300s.mkv
mp4=$folder/film-2h.mp4
mkv=$folder/film-2h.mkv
copies=24 # of the 300-second segment: two hours
video=$folder/segment-video.mkv
audio=$folder/sound-2h.m4a
mkdir -p "$folder"

rate=24000/1001
picture="gradients=s=1920x1080:r=$rate:n=6:speed=0.015:seed=7,format=rgba[colour];
sierpinski=s=1920x1080:r=$rate:type=carpet:jump=30:seed=3,format=rgba[pattern];
[colour][pattern]blend=all_mode=overlay:all_opacity=0.4,format=yuv420p,
hue=H='2*PI*mod(floor(t/11)*3,7)/7+0.4*sin(t/5)':b='1.5*sin(t/23)',
noise=alls=14:allf=t[video]"
sound="sine=f=220:beep_factor=3:sample_rate=48000,aformat=channel_layouts=stereo"

if [ ! -s "$segment" ]; then
    echo "encoding $segment (five minutes of 1080p grain)..." >&2
    nice -n 19 ffmpeg -v error -stats -filter_complex "$picture" \
        -map '[video]' -t 300 \
        -c:v libx264 -preset veryfast -b:v 8M -maxrate 12M -bufsize 16M \
        -g 240 -keyint_min 24 -bf 3 -pix_fmt yuv420p -threads 8 \
        -y "$segment.part.mkv"
    mv "$segment.part.mkv" "$segment"
fi

if [ ! -s "$mp4" ]; then
    # The copies follow on at the video's own rate: each is laid after the
    # last by its frames' length (the container's duration would count the
    # sound's few milliseconds more, a gap at every join). The sound is
    # made whole for the two hours.
    frames=$(ffprobe -v error -select_streams v -count_packets \
        -show_entries stream=nb_read_packets -of csv=p=0 "$segment")
    length=$(awk -v frames="$frames" -v rate="$rate" 'BEGIN {
        split(rate, r, "/")
        printf "%.9f", frames * r[2] / r[1]
    }')
    list=$folder/copies.txt
    for ((i = 0; i < copies; ++i)); do
        printf "file '%s'\nduration %s\n" "$video" "$length"
    done >"$list"
    echo "laying $copies copies of $frames frames end to end into $mp4..." >&2
    nice -n 19 ffmpeg -v error -i "$segment" -map 0:v -c copy -y "$video"
    nice -n 19 ffmpeg -v error -filter_complex "$sound" -t $((copies * 300)) \
        -c:a aac -b:a 192k -y "$audio"
    nice -n 19 ffmpeg -v error -f concat -safe 0 -i "$list" -i "$audio" \
        -map 0:v -map 1:a -c copy -y "$mp4.part.mp4"
    rm -f "$list" "$video" "$audio"
    mv "$mp4.part.mp4" "$mp4"
fi

if [ ! -s "$mkv" ]; then
    echo "copying the streams into $mkv..." >&2
    nice -n 19 ffmpeg -v error -i "$mp4" -c copy -y "$mkv.part.mkv"
    mv "$mkv.part.mkv" "$mkv"
fi

echo "$mp4"
echo "$mkv"
