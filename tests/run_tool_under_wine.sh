#!/usr/bin/env bash
# Runs the Windows build's chromastrander.exe under Wine in place of the
# Linux tool, for the tool's tests (CHROMASTRANDER_TOOL_COMMAND): headless,
# in the prefix that WINEPREFIX names, which prepare_wine_prefix.sh made.
# A console program needs no display. The Wine server is kept for a while
# after each run, so that the next run does not wait for a new one.
# Usage: run_tool_under_wine.sh PROGRAM.exe [ARGUMENT...]
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to use}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver -p 30 >/dev/null 2>&1
exec wine "$@"
