#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the pictures of the control in a form designer: the design-time
# drawing and the About box, into docs/design-time.png and docs/about-box.png.
#
#   tests/wine/container/screenshot.sh [WINDOWS_BIN_DIR] [DOCS_DIR]
#
# Needs the Windows build (ORVA_RFID.OCX, orva-container-shot.exe), wine,
# xvfb-run and python3. It uses a prefix of its own with wine's X11 graphics
# driver, shown on a virtual X server, so the test prefix keeps its null
# driver. Each picture is the window's own pixels, copied from its DC. Not a test: run it by hand after a change to the presentation.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
win_bin=$(cd "${1:-$root/build/windows/bin}" && pwd)
docs=$(mkdir -p "${2:-$root/docs}" && cd "${2:-$root/docs}" && pwd)
for f in ORVA_RFID.OCX orva-container-shot.exe; do
    [[ -f "$win_bin/$f" ]] || { echo "FAIL: $win_bin/$f missing - build the windows preset first" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

export WINEPREFIX="$root/build/wine-screenshot-prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

winpath() { local p="$1"; printf 'Z:%s' "${p//\//\\}"; }
OCX_WIN=$(winpath "$win_bin/ORVA_RFID.OCX") SHOT="$win_bin/orva-container-shot.exe"
OUT_WIN=$(winpath "$work")
export OCX_WIN SHOT OUT_WIN

# shellcheck disable=SC2016  # the inner script expands its variables itself, from the environment
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -e
    [[ -f "$WINEPREFIX/system.reg" ]] || wineboot -i >/dev/null 2>&1
    # No window manager runs: wine draws the frames and captions itself.
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Decorated /d N /f >/dev/null 2>&1
    wineserver -w
    wine regsvr32 /s "$OCX_WIN" 2>/dev/null
    wine "$SHOT" "$OUT_WIN" 2>/dev/null | tr -d "\r"
    wineserver -w
'
for name in design-time about-box; do
    python3 "$here/bmp_to_png.py" "$work/$name.bmp" "$docs/$name.png"
    echo "wrote $docs/$name.png"
done
