#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Setup and the uninstaller refuse to run without administrator rights, with the exit code
# ERROR_ELEVATION_REQUIRED, and change nothing. orva-run-limited.exe starts them with a token
# in which the Administrators group counts for denying access only, as for a standard user.
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
require_installer_builds
require_win_program orva-run-limited.exe
require_sim
require_clean
limited=$(winpath "$ORVA_WIN_BIN32/orva-run-limited.exe")
not_admin=740

# Runs a program through orva-run-limited.exe and prints the program's full exit code.
run_limited() {
    local out="$ORVA_WINE_RUN/limited.out"
    run_wine "$out" "${WINE_LOADER_OF[32]}" "$limited" "$@" || true
    wineserver -w
    sed -n 's/^exit code //p' "$out"
}

check_rc "setup without administrator rights" "$(run_limited "$(winpath "$ORVA_INSTALLER")" /S)" \
    "$not_admin"
check_clean "setup without administrator rights installs nothing"

rc=0
install || rc=$?
check_rc "setup with administrator rights" "$rc" 0
installed="$ORVA_WINE_RUN/installed"
snapshot >"$installed"
# The uninstaller where it is, not its temporary copy, so that its exit code is its verdict.
# NSIS takes _?= only unquoted at the end of the command line: the folder goes as words without
# spaces, which wine joins with spaces.
read -ra in_place <<<"_?=$DIR64_WIN"
check_rc "the uninstaller without administrator rights" \
    "$(run_limited "$DIR64_WIN\\uninstall.exe" /S "${in_place[@]}")" "$not_admin"
check_clean "the uninstaller without administrator rights changes nothing" "$installed"
check_registered

rc=0
uninstall || rc=$?
check_rc "the uninstaller with administrator rights" "$rc" 0
check_clean "the prefix is as fresh as before"
finish "no administrator rights"
