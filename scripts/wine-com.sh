#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Points a COM port of a wine prefix at a path, for example at the link that orva-rfid-sim keeps
# on its pseudo-terminal, so that Windows programs under wine reach the simulated reader:
#   scripts/wine-com.sh COMn LINK
#   orva-rfid-sim --link ~/rfid-com1 &
#   scripts/wine-com.sh COM1 ~/rfid-com1
# The prefix is WINEPREFIX (~/.wine when it is unset), the loader WINE (wine when it is unset).
#
# Each new wine session rewrites the prefix's dosdevices/com1, com2, ... from the machine's
# /dev/ttyS* and /dev/ttyUSB*, so a link made there by hand does not last. The value COMn of
# HKLM\Software\Wine\Ports does: the mount manager reads it when a session starts. This script
# writes that value, waits until the prefix's session has ended (wineserver -w: the value is
# saved, and the next session reads it), then starts one session to check that dosdevices/comn
# points at LINK. LINK need not exist yet: the port opens once something is behind it.
# Exit status: 0 when the port points at LINK, 1 when it does not, 64 for a usage error.
set -euo pipefail

usage() {
    echo "usage: $(basename "$0") COMn LINK   (n from 1; LINK an absolute path, e.g. orva-rfid-sim's --link)" >&2
    exit 64
}
[[ $# -eq 2 ]] || usage
port=${1^^}
link=$2
[[ "$port" =~ ^COM[1-9][0-9]*$ ]] || usage
[[ "$link" == /* ]] || usage

prefix=${WINEPREFIX:-$HOME/.wine}
loader=${WINE:-wine}
[[ -d "$prefix/drive_c" ]] || { echo "$(basename "$0"): no wine prefix at $prefix (run wineboot first)" >&2; exit 1; }
export WINEPREFIX=$prefix

"$loader" reg add 'HKLM\Software\Wine\Ports' /v "$port" /t REG_SZ /d "$link" /f </dev/null >/dev/null
echo "waiting for the wine session of $prefix to end (close its programs if this does not return)"
wineserver -w

# The next session makes dosdevices/comn from the value; a session of its own shows it.
"$loader" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
wineserver -w
device="$prefix/dosdevices/${port,,}"
target=$(readlink "$device" || true)
if [[ "$target" != "$link" ]]; then
    echo "$(basename "$0"): $device points at '$target', not at $link" >&2
    exit 1
fi
echo "$port of $prefix -> $link"
