#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer on 32-bit Windows, in a fresh 32-bit prefix beside the fixture's: only the
# 32-bit control and the 32-bit orva-rfid.exe, all in C:\Program Files\ORVA RFID, registered in
# the one view; a script reads the simulated reader through it; the uninstallation leaves the
# prefix as fresh as it was.
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
require_installer_builds
require_sim

# 32-bit Windows has one registry view, and its 32-bit programs in system32.
export WINEPREFIX="$WINEPREFIX-win32" WINEARCH=win32
VIEWS=32
ENTRY_VIEW=32
CSCRIPT_OF[32]='C:\windows\system32\cscript.exe'
BASELINE="$ORVA_WINE_RUN/baseline-win32"
DIR='C:\Program Files\ORVA RFID'
DIR_LINUX="$WINEPREFIX/drive_c/Program Files/ORVA RFID"
# This prefix's wineserver ends with the test; the fixture's stays.
trap 'wineserver -k 2>/dev/null || true' EXIT

echo "creating the 32-bit wine prefix $WINEPREFIX"
make_prefix 32
point_ports 32 COM1 "$COM1_LINK"
[[ ! -e "$WINEPREFIX/drive_c/windows/syswow64" ]] || fail "$WINEPREFIX is not a 32-bit prefix"
read_page 32 || fail "the script host does not run as a 32-bit program"
snapshot >"$BASELINE"

rc=0
install || rc=$?
check_rc "silent installation" "$rc" 0
check "installed files" "$(cd "$DIR_LINUX" && find . -maxdepth 1 | sort | tr '\n' ' ')" \
    ". ./ORVA_RFID.OCX ./README.txt ./docs ./orva-rfid.exe ./samples ./uninstall.exe "
check_same_files <<FILES
$DIR_LINUX/ORVA_RFID.OCX|${OCX_OF[32]}
$DIR_LINUX/orva-rfid.exe|$ORVA_WIN_BIN32/orva-rfid.exe
FILES
check "no Program Files (x86)" "$(ls -d "$WINEPREFIX/drive_c/Program Files (x86)" 2>/dev/null || true)" ""
check "the control registered from its file" \
    "$(reg_value 32 "HKCR\\CLSID\\$CLSID_CONTROL\\InprocServer32" '(Default)' || echo '<missing>')" \
    "$DIR\\ORVA_RFID.OCX"
check "uninstall entry InstallLocation" \
    "$(reg_value 32 "$UNINSTALL_KEY" InstallLocation || echo '<missing>')" "$DIR"
data=$(page_data)
check "cscript writes and reads page 3" "$(read_page 32 3 "$data" || echo '<failed>')" "$data"

rc=0
uninstall || rc=$?
check_rc "silent uninstallation" "$rc" 0
check_clean "the prefix is as fresh as before the installation"
# A prefix is large; the next run makes a new one. One that saw a failure stays to be looked at.
if [[ $failures -eq 0 ]]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
fi
finish "32-bit Windows"
