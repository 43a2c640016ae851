#!/usr/bin/env bash
# The Windows tool under Wine against the Linux tool, on the same 1080p,
# 24 fps H.264 footage (720 frames, 30 seconds, or FRAMES) that this script
# makes with the ffmpeg program, plus the size of chromastrander.exe:
#
#   cold    chromastrander.exe with Wine started afresh for the run (no Wine
#           server running before it): what a first run costs   target 1.3
#   warm    the same with Wine's server already up, as a second
#           run in a row finds it                                (no target)
#
# each as the ratio of its wall time to the Linux tool's. Each time is the
# fastest of several runs (other programs only ever add time); the palettes
# of both are compared too. Measurement, not a test: run it by hand on an
# otherwise idle machine.
#
#   bash bench/windows_tool_speed.sh [RUNS]       # default 5 runs of each
#   FRAMES=2880 bash bench/windows_tool_speed.sh   # two minutes of footage
#
# Needs the native build (build/native/chromastrander), the Windows build
# (build/windows/chromastrander.exe, with its Wine prefix made by its
# tests: ctest --preset windows -R wine_prefix) and the ffmpeg program.
set -euo pipefail
source "$(dirname "$0")/fastest_of.sh"

runs=${1:-5}
frames=${FRAMES:-720}
exe=${CHROMASTRANDER_EXE:-build/windows/chromastrander.exe}
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/wine-prefix}
need_tool
[ -f "$exe" ] || { echo "no $exe: build it first (cmake --build --preset windows)" >&2; exit 1; }
[ -d "$WINEPREFIX" ] || { echo "no Wine prefix $WINEPREFIX: ctest --preset windows -R wine_prefix" >&2; exit 1; }
need_ffmpeg
run_exe=(tests/run_tool_under_wine.sh "$exe")

footage=build/windows-tool-speed/film-$frames.mp4
make_work_folder
make_footage "$footage" -f lavfi -i "testsrc2=size=1920x1080:rate=24" -frames:v "$frames" \
    -c:v libx264 -pix_fmt yuv420p

stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# fastest_of chromastrander.exe, "cold" with Wine stopped before each run,
# "warm" with it left running. Under Wine, the processor time is the
# program's process's, not Wine's server's.
fastest_exe() { # cold|warm ARGUMENTS...
    local cold=$1
    shift
    if [ "$cold" = cold ]; then
        BEFORE_EACH_RUN=stop_wine fastest_of "$runs" "${run_exe[@]}" "$@"
    else
        fastest_of "$runs" "${run_exe[@]}" "$@"
    fi
}

times=$(fastest_of "$runs" "$tool" render "$footage" -o "$work/linux.png")
read -r linux linux_cpu <<<"$times"
times=$(fastest_exe cold render "$footage" -o "$work/windows.png")
read -r cold cold_cpu <<<"$times"
times=$(fastest_exe warm render "$footage" -o "$work/windows.png")
read -r warm warm_cpu <<<"$times"
cmp -s "$work/linux.png" "$work/windows.png" || { echo "the palettes differ" >&2; exit 1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "footage: $footage, $frames frames of 1920x1080 H.264; fastest of $runs runs"
echo "                           wall                 processor"
echo "Linux tool                 ${linux} s               ${linux_cpu} s"
echo "chromastrander.exe, cold   ${cold} s ($(ratio "$cold" "$linux")x)   ${cold_cpu} s ($(ratio "$cold_cpu" "$linux_cpu")x)   target 1.3 (wall)"
echo "chromastrander.exe, warm   ${warm} s ($(ratio "$warm" "$linux")x)   ${warm_cpu} s ($(ratio "$warm_cpu" "$linux_cpu")x)"
echo "chromastrander.exe size    $(stat -c %s "$exe") bytes (stripped, statically linked)"
echo "palettes: the same, byte for byte"
