#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A control that does not register fails the installation and undoes it: the control that did
# register is unregistered, every file and the uninstall entry are gone, also those of an
# earlier installation that the failed one replaced. The installers of the cases are built
# here, from the installer's own script, with a broken control in one place: a file that is
# no module (regsvr32 fails), or a module of the other width (the regsvr32 of that width
# registers it, in the wrong view).
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
require_installer_builds
require_sim
require_makensis
require_clean

not_a_module="$ORVA_SOURCE_DIR/installer/README.txt"
# case | 32-bit control | 64-bit control | installed before
while IFS='|' read -r name ocx32 ocx64 earlier; do
    echo "--- $name"
    work="$ORVA_WINE_RUN/${name// /_}"
    setup="$work/ORVA_RFID-setup-${name// /_}.exe"
    build_installer "$setup" "$ocx32" "$ocx64" "$work" ||
        fail "could not build the installer of case $name"
    if [[ "$earlier" == yes ]]; then
        rc=0
        install || rc=$?
        check_rc "$name: the earlier, working installation" "$rc" 0
    fi
    rc=0
    install "$setup" || rc=$?
    check_rc "$name: the failed installation" "$rc" "$EXIT_FAILED"
    check_clean "$name: nothing is left installed or registered"
    # A case that left something would spoil the next ones.
    [[ $failures -eq 0 ]] || break
done <<CASES
64-bit control of the other width|${OCX_OF[32]}|${OCX_OF[32]}|no
32-bit control that is no module|$not_a_module|${OCX_OF[64]}|no
64-bit control that is no module over an earlier installation|${OCX_OF[32]}|$not_a_module|yes
CASES
finish "failed registration"
