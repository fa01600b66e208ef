#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fixture set-up of the installer tests: a fresh 64-bit prefix (the installer has never run in
# it), COM1 pointed at a simulator of its own, and a record of what the fresh prefix holds, to
# which every test compares what an uninstallation leaves.
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
require_installer_builds

"$(dirname "$0")/cleanup.sh" >/dev/null 2>&1 || true
: >"$WINE_LOG"
echo "creating the 64-bit wine prefix $WINEPREFIX"
# The 64-bit loader makes a prefix with both system32 (64-bit) and syswow64 (32-bit).
make_prefix 64
point_ports 64 COM1 "$COM1_LINK"
[[ -d "$WINEPREFIX/drive_c/windows/syswow64" ]] || fail "$WINEPREFIX has no syswow64: not a 64-bit prefix"

start_sim
# The script hosts of both widths run once before the record: on their first run they
# register the type libraries of their own objects, which belong to the fresh prefix.
for width in 64 32; do
    read_page "$width" || fail "the $width-bit script host does not run as a $width-bit program"
done
snapshot >"$BASELINE"
com1=$(readlink "$WINEPREFIX/dosdevices/com1" || true)
[[ "$com1" == "$COM1_LINK" ]] || fail "dosdevices/com1 points at '$com1', not at $COM1_LINK"
echo "installer set-up ready in $ORVA_WINE_RUN"
