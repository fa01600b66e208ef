#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Files in use, as hosts hold their loaded controls (hold): the uninstallation removes what it
# can, schedules the rest for the next restart, exits with 3010 and keeps the uninstall entry;
# after the hosts end and a restart nothing of ours is left. An installation over a control
# in use exits with 3010, and after a restart the new file is in place and works.
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
require_installer_builds
require_win_program orva-hold-file.exe
[[ -f "$ORVA_WIN_BIN64/orva-hold-file.exe" ]] || skip "no 64-bit orva-hold-file.exe in $ORVA_WIN_BIN64"
require_makensis
require_sim
require_clean
trap 'touch "$ORVA_WINE_RUN/release"' EXIT
runonce='HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce'

rc=0
install || rc=$?
check_rc "silent installation" "$rc" 0
[[ $rc -eq 0 ]] || fail "the installation failed; its messages: $WINE_LOG"
check "temporary folders after the installation" "$(temporary_folders)" ""

# ---- the uninstallation while hosts of both widths hold their controls ----
hold 64 "$DIR64_WIN\\ORVA_RFID.OCX"
hold 32 "$DIR32_WIN\\ORVA_RFID.OCX"
rc=0
uninstall_in_place "$DIR64/uninstall.exe" "$DIR64_WIN" || rc=$?
check_rc "uninstallation with both controls in use" "$rc" "$EXIT_RESTART"
check "the uninstall entry stays until the restart" \
    "$(reg_value 64 "$UNINSTALL_KEY" InstallLocation || echo '<missing>')" "$DIR64_WIN"
left=""
for file in "$DIR64/ORVA_RFID.OCX" "$DIR32/ORVA_RFID.OCX" "$DIR64/orva-rfid.exe" "$DIR64/README.txt" "$DIR64/samples"; do
    [[ -e "$file" ]] && left+="${file##*/drive_c/} "
done
check "what stays until the restart: the controls in use" "$left" \
    "Program Files/ORVA RFID/ORVA_RFID.OCX Program Files (x86)/ORVA RFID/ORVA_RFID.OCX "
for width in 64 32; do
    ! reg_query "$width" "HKCR\\CLSID\\$CLSID_CONTROL" >/dev/null ||
        not_ok "/reg:$width still has the control registered"
done
release_all
restart
check_clean "after the hosts ended and a restart nothing of ours is left"
check "no RunOnce command left" "$(reg_query 64 "$runonce" 2>/dev/null | grep -ci 'ORVA' || true)" 0

# ---- an installation over a 64-bit control in use, with a changed control ----
rc=0
install || rc=$?
check_rc "installation of the first version" "$rc" 0
work="$ORVA_WINE_RUN/changed"
mkdir -p "$work"
# The same module with other bytes at its end: another file that still loads.
{ cat "${OCX_OF[64]}"; echo "changed control"; } >"$work/ORVA_RFID.OCX"
changed="$work/ORVA_RFID-setup-changed.exe"
build_installer "$changed" "${OCX_OF[32]}" "$work/ORVA_RFID.OCX" "$work" >/dev/null ||
    fail "could not build the installer with the changed control"
hold 64 "$DIR64_WIN\\ORVA_RFID.OCX"
rc=0
install "$changed" || rc=$?
check_rc "installation over the 64-bit control in use" "$rc" "$EXIT_RESTART"
check_same_files <<EOF2
$DIR64/ORVA_RFID.OCX|${OCX_OF[64]}
EOF2
release_all
restart
check_same_files <<EOF2
$DIR64/ORVA_RFID.OCX|$work/ORVA_RFID.OCX
$DIR32/ORVA_RFID.OCX|${OCX_OF[32]}
EOF2
check "files waiting for a restart" "$(find "$DIR64" "$DIR32" -name '*.orva-new' | tr '\n' ' ')" ""
check_registered
check_scripts_read

# ---- the uninstallation through the entry, and a restart for its temporary copy ----
rc=0
uninstall || rc=$?
check_rc "silent uninstallation" "$rc" 0
check_clean "the prefix is as fresh as before"
restart
check "temporary folders after the uninstallation and a restart" "$(temporary_folders)" ""
finish "files in use"
