#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one Windows test program or script under the harness's wine session:
#   run.sh exe PROGRAM.exe MARKER [ARGS...]   a program of the Windows build's bin directory
#   run.sh vbs SCRIPT.vbs MARKER [ARGS...]    a script, through cscript
#   run.sh test-vbs SCRIPT.vbs MARKER [ARGS...] a test script of scripts/, with the helpers of
#                                             scripts/checks.vbs in front of it
# Programs come from the build of the test's width (ORVA_WIDTH), scripts run through the cscript
# of that width: C:\windows\system32\cscript.exe (64-bit) or C:\windows\syswow64\cscript.exe.
#   run.sh tool PROGRAM.exe MARKER [ARGS...]  like exe, for checks of the harness without the OCX
#   run.sh sample SCRIPT.vbs MARKER [ARGS...] a sample script as the installer ships it: in a
#                                             folder of its own with OrvaRfidCodes.vbs (of
#                                             ORVA_SDK_DIR), whose constants it includes
# It passes when the program exits 0 and its last line of output is MARKER (run_marked, lib.sh).
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

kind="$1" target="$2" marker="$3"
shift 3
[[ "$kind" == tool ]] || require_build

# Where the scripts find the simulator's control fifo, its messages and its command log.
sim_args=("/simin:$(winpath "$SIM_IN")" "/simout:$(winpath "$SIM_OUT")" "/simlog:$(winpath "$SIM_LOG")")

case "$kind" in
    exe | tool)
        require_win_program "$target"
        command=("$WIN_BIN/$target" "$@")
        ;;
    vbs | test-vbs | sample)
        [[ -f "$target" ]] || fail "no script $target"
        script=$(winpath "$target")
        [[ "$kind" != test-vbs ]] || script=$(test_script "$target")
        if [[ "$kind" == sample ]]; then
            constants="${ORVA_SDK_DIR:?}/OrvaRfidCodes.vbs"
            [[ -f "$constants" ]] || fail "no $constants (the native build writes it)"
            folder="$ORVA_WINE_RUN/sample.$ORVA_WIDTH"
            rm -rf "$folder"
            mkdir -p "$folder"
            cp "$constants" "$folder/"
            # Wine 8.0's VBScript has no ExecuteGlobal (a stub that raises error 445), so the
            # constants' text takes the place of the one line that reads them with it, as
            # ExecuteGlobal would run it there; the rest of the script runs as it is.
            include='ExecuteGlobal fso.OpenTextFile(codesFile).ReadAll'
            [[ $(grep -c -x -F "$include" <(tr -d '\r' <"$target")) -eq 1 ]] ||
                fail "$(basename "$target") has not exactly one line '$include'"
            awk -v include="$include" -v constants="$constants" '
                { line = $0; sub(/\r$/, "", line) }
                line == include { while ((getline text < constants) > 0) print text; next }
                { print }' "$target" >"$folder/$(basename "$target")"
            script=$(winpath "$folder/$(basename "$target")")
        fi
        command=("$CSCRIPT" //nologo "$script" "$@" "${sim_args[@]}")
        ;;
    *) fail "unknown kind $kind" ;;
esac
# After the programs: without the Windows build the fixture starts no simulator, and the test
# reports skipped.
require_sim
reset_sim

out="$ORVA_WINE_RUN/$(basename "$target").$ORVA_WIDTH.out"
run_marked "$out" "$marker" "$WINE_LOADER" "${command[@]}" || true
cat "$out"
[[ -z "$run_problem" ]] || fail "$(basename "$target") $run_problem"
