#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's lines that point a COM port of a wine prefix at the simulator ("The simulator
# from Windows", the block under "Under wine"), run as they stand from the top of the tree in a
# fresh prefix of their own (a session must end for the port to take effect, and the fixture's
# wineserver lives through the run). The simulator and the Windows build are the test's own,
# and the link is the run's: the block's paths to them are replaced.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
require_build 32
top=$(cd "$WINE_TESTS/../.." && pwd)
readme="$top/README.md"

block=$(awk '/^## The simulator from Windows/ {in_section = 1}
             in_section && /^\*\*Under wine\*\*/ {in_wine = 1}
             in_wine && /^```/ { if (in_block) exit; in_block = 1; next }
             in_block {print}' "$readme")
[[ -n "$block" ]] || fail "no block of commands under 'Under wine' in $readme"
link="$ORVA_WINE_RUN/readme-com1"
block=${block//\/tmp\/rfid-com1/$link}
block=${block//build\/native\/bin\/orva-rfid-sim/$ORVA_SIM}
block=${block//build\/windows\/bin/$ORVA_WIN_BIN32}
printf 'set -e\n%s\n' "$block" >"$ORVA_WINE_RUN/readme-simulator.sh"
echo "the README's lines, as run:"
cat "$ORVA_WINE_RUN/readme-simulator.sh"

export WINEPREFIX="$ORVA_WINE_RUN/readme-prefix"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX" "$link"' EXIT
make_prefix 64
wineserver -w
out="$ORVA_WINE_RUN/readme-simulator.out"
rc=0
(cd "$top" && bash "$ORVA_WINE_RUN/readme-simulator.sh") </dev/null >"$out" 2>>"$WINE_LOG" || rc=$?
sed -i 's/\r//g' "$out"
cat "$out"
check "the README's lines end well" "$rc" 0
check "COM1 of the prefix points at the link" "$(readlink "$WINEPREFIX/dosdevices/com1" || true)" "$link"
check "orva-rfid.exe on COM1 reads the simulator's version" "$(grep -c '^manufacturer: ' "$out")" 1
finish "readme simulator" "readme simulator done"
