#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The folders: /D= chooses the folder of the 64-bit side (the 32-bit control stays in the
# 32-bit Program Files), a later setup without /D= goes there too and one with another /D= is
# refused; the uninstaller removes only the installation its entry names, never the files
# beside a copy of it in another folder.
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
require_installer_builds
require_sim
require_clean
chosen_win='C:\Program Files\ORVA Chosen'
chosen="$WINEPREFIX/drive_c/Program Files/ORVA Chosen"

# ---- /D= ----
folder_option "/D=" "$chosen_win"
rc=0
install "$ORVA_INSTALLER" "${folder_words[@]}" || rc=$?
check_rc "installation with /D=" "$rc" 0
check "files in the chosen folder" "$(cd "$chosen" && find . -maxdepth 1 | sort | tr '\n' ' ')" \
    ". ./ORVA_RFID.OCX ./README.txt ./docs ./orva-rfid.exe ./samples ./uninstall.exe "
check_same_files <<FILES
$chosen/ORVA_RFID.OCX|${OCX_OF[64]}
$DIR32/ORVA_RFID.OCX|${OCX_OF[32]}
FILES
check "nothing in the default 64-bit folder" "$(ls -d "$DIR64" 2>/dev/null || true)" ""
check "uninstall entry InstallLocation" "$(reg_value 64 "$UNINSTALL_KEY" InstallLocation || echo '<missing>')" \
    "$chosen_win"
check "/reg:64 has the control from the chosen folder" \
    "$(reg_value 64 "HKCR\\CLSID\\$CLSID_CONTROL\\InprocServer32" '(Default)' || echo '<missing>')" \
    "$chosen_win\\ORVA_RFID.OCX"
installed="$ORVA_WINE_RUN/installed"
snapshot >"$installed"

# setup again | expected exit code
while IFS='|' read -r what arguments expected; do
    folder_option "" "$arguments"
    rc=0
    install "$ORVA_INSTALLER" "${folder_words[@]}" || rc=$?
    check_rc "setup $what" "$rc" "$expected"
    check_clean "setup $what leaves the installation where it is" "$installed"
done <<CASES
without /D= over the installation||0
with /D= of another folder|/D=C:\\Program Files\\ORVA Other|$EXIT_FAILED
CASES
data=$(page_data)
check "64-bit cscript writes and reads page 3" "$(read_page 64 3 "$data" || echo '<failed>')" "$data"

# ---- a copy of the uninstaller beside a user's own files ----
mine="$WINEPREFIX/drive_c/Mine"
rm -rf "$mine"
mkdir -p "$mine"
echo "the user's own notes" >"$mine/README.txt"
echo "the user's own program" >"$mine/orva-rfid.exe"
cp "$chosen/uninstall.exe" "$mine/uninstall.exe"
(cd "$mine" && sha256sum ./*) >"$ORVA_WINE_RUN/mine.sums"
# As the user runs it: it hands its work to a copy in the temporary folder.
rc=0
run_wine "$ORVA_WINE_RUN/uninstall.out" "${WINE_LOADER_OF[32]}" 'C:\Mine\uninstall.exe' /S || rc=$?
wineserver -w
check_rc "the copied uninstaller" "$rc" 0
check "the user's folder after the copied uninstaller" "$(cd "$mine" && sha256sum ./*)" \
    "$(cat "$ORVA_WINE_RUN/mine.sums")"
check_clean "the copied uninstaller removed the installation its entry names"
# Nothing installed: the copy refuses, where it lies.
rc=0
uninstall_in_place "$mine/uninstall.exe" 'C:\Mine' || rc=$?
check_rc "the copied uninstaller without an installation" "$rc" "$EXIT_FAILED"
check "the user's folder after the refusal" "$(cd "$mine" && sha256sum ./*)" "$(cat "$ORVA_WINE_RUN/mine.sums")"
check_clean "nothing changed"
[[ $failures -ne 0 ]] || rm -rf "$mine"
finish "folders"
