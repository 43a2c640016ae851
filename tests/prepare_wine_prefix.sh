#!/usr/bin/env bash
# Makes the Wine prefix that WINEPREFIX names ready for the tests: created
# and brought up to date, with every window shown inside one virtual desktop.
# Without a window manager, Wine waits up to a second for one at every
# window it shows or hides; inside the virtual desktop it does not.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/run_under_wine.sh" wineboot --init
# A prefix made a moment ago now and then fails to start its first program
# ("ShellExecuteEx failed"); a second start finds it ready.
for attempt in 1 2 3; do
    if "$here/run_under_wine.sh" regedit /S "Z:$here/wine_desktop.reg"; then
        exit 0
    fi
    echo "setting the virtual desktop failed (attempt $attempt)" >&2
done
exit 1
