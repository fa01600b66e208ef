#!/usr/bin/env bash
# Runs one Windows test program or script under the harness's wine session:
#   run.sh exe PROGRAM.exe MARKER [ARGS...]   a program of the Windows build's bin directory
#   run.sh vbs SCRIPT.vbs MARKER [ARGS...]    a script, through cscript
#   run.sh test-vbs SCRIPT.vbs MARKER [ARGS...] a test script of scripts/, with the helpers of
#                                             scripts/checks.vbs in front of it
# Programs come from the build of the test's width (ORVA_WIDTH), scripts run through the cscript
# of that width: C:\windows\system32\cscript.exe (64-bit) or C:\windows\syswow64\cscript.exe.
#   run.sh tool PROGRAM.exe MARKER [ARGS...]  like exe, for checks of the harness without the OCX
# It passes when the program exits 0 and its last line of output is MARKER: a script that
# stops on an uncaught error exits 0 without output, and the missing marker catches that.
source "$(dirname "$0")/lib.sh"

kind="$1" target="$2" marker="$3"
shift 3
[[ "$kind" == tool ]] || require_ocx

# Where the scripts find the simulator's control fifo, its messages and its command log.
sim_args=("/simin:$(winpath "$SIM_IN")" "/simout:$(winpath "$SIM_OUT")" "/simlog:$(winpath "$SIM_LOG")")

case "$kind" in
    exe | tool)
        require_win_program "$target"
        command=("$ORVA_WIN_BIN/$target" "$@")
        ;;
    vbs | test-vbs)
        [[ -f "$target" ]] || fail "no script $target"
        script=$(winpath "$target")
        [[ "$kind" == vbs ]] || script=$(test_script "$target")
        command=("$CSCRIPT" //nologo "$script" "$@" "${sim_args[@]}")
        ;;
    *) fail "unknown kind $kind" ;;
esac
# After the programs: without the Windows build the fixture starts no simulator, and the test
# reports skipped.
require_sim

# Every program meets the same reader: the tag in the field, no fault (a script that stopped
# half-way may have left either). The simulator holds the fifo open, so this never blocks.
printf 'tag on\nfault none\n' >"$SIM_IN"

out="$ORVA_WINE_RUN/$(basename "$target").$ORVA_WIDTH.out"
rc=0
# Output goes to a file, never a pipe: processes that wine starts on the way (services, the
# desktop) outlive the program and would keep a pipe open.
echo "--- $(date +%T) ($ORVA_WIDTH-bit) ${command[*]}" >>"$WINE_LOG"
wine "${command[@]}" </dev/null >"$out" 2>>"$WINE_LOG" || rc=$?
tr -d '\r' <"$out"
[[ $rc -eq 0 ]] || fail "$(basename "$target") exited with $rc"
last=$(tr -d '\r' <"$out" | sed '/^$/d' | tail -n 1)
[[ "$last" == "$marker" ]] ||
    fail "$(basename "$target") ended without its final line '$marker' (wine's messages: $WINE_LOG)"
