#!/usr/bin/env bash
# Runs the Windows build's chromastrander.exe under Wine in place of the
# Linux tool, for the tool's tests (CHROMASTRANDER_TOOL_COMMAND): headless,
# in the prefix that WINEPREFIX names, which prepare_wine_prefix.sh made.
# A console program needs no display. Runs that follow one another within
# Wine's few seconds of grace find its server still up.
# Usage: run_tool_under_wine.sh PROGRAM.exe [ARGUMENT...]
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to use}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
