#!/usr/bin/env bash
# Runs a Windows program under Wine, headless: on a virtual X display of its
# own, in the Wine prefix that WINEPREFIX names (created on first use). Waits
# for Wine to shut down before the display goes, so that the next run starts
# clean. Usage: run_under_wine.sh PROGRAM [ARGUMENT...]
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to use}"
export WINEPREFIX
export WINEDEBUG=-all
# No .NET or web browser engine: nothing offers to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"

exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    bash -c 'wine "$@"; status=$?; wineserver --wait; exit $status' wine "$@"
