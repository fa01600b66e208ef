#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A second installation over the first: it succeeds, both controls work from the same files,
# and one uninstallation removes all of it.
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
require_installer_builds
require_sim
require_clean

for round in first second; do
    rc=0
    install || rc=$?
    check_rc "$round silent installation" "$rc" 0
done
check_registered
check "one uninstall entry, of this version" \
    "$(reg_query 64 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' | grep -ci 'ORVA_RFID') $(reg_value 64 "$UNINSTALL_KEY" DisplayVersion || true)" \
    "1 $ORVA_VERSION"
check_scripts_read

rc=0
uninstall || rc=$?
check_rc "one silent uninstallation" "$rc" 0
check_clean "the prefix is as fresh as before the first installation"
finish "reinstall"
