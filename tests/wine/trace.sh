#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The trace of the control, switched on from outside the host program: by the environment
# variable ORVA_RFID_TRACE and by the registry value HKCU\Software\ORVA RFID\Trace. A script
# runs every transaction against a simulator of its own on COM2; its trace holds every command
# that the simulator's log shows received, in order, and the reply bytes it sent as far as the
# control read them, each call with its result, the process id on every line, and no password.
# A trace that cannot be written changes no result.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
require_build
require_sim

script=$(test_script "$(dirname "$0")/scripts/trace.vbs")
sim_log="$ORVA_WINE_RUN/trace.$ORVA_WIDTH.sim.log"
out="$ORVA_WINE_RUN/trace.$ORVA_WIDTH.out"
trace_key='HKCU\Software\ORVA RFID'

# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    stop_com2_sim
    wine reg delete "$trace_key" /f /reg:64 >/dev/null 2>&1 || true
}
trap cleanup EXIT

# run_calls NAME [VAR=value...]: the script against a fresh simulator, with the environment given.
run_calls() {
    local name=$1
    shift
    start_com2_sim "$sim_log"
    run_marked "$out" "trace calls done" env "$@" "$WINE_LOADER" "$CSCRIPT" //nologo "$script" \
        /port:2 "/data:$(page_data)" || true
    cat "$out"
    [[ -z "$run_problem" ]] || not_ok "$name: trace.vbs $run_problem"
    stop_com2_sim
}

# The quoted bytes of a trace's writes ("> ") or a log's commands ("rx "), one a line; the reply
# bytes of a trace ("< ") or a log ("tx "), quotes taken off, joined.
written() { sed -nE "s/^.* $2 (\".*\")\$/\\1/p" "$1"; }
replies() { sed -nE "s/^.* $2 \"(.*)\"\$/\\1/p" "$1" | tr -d '\n'; }

check_trace() {  # NAME FILE
    local name=$1 file=$2 read sent
    [[ -s "$file" ]] || { not_ok "$name: the trace $file was written"; return; }
    check "$name: the commands of the trace are those the simulator received" \
        "$(written "$file" '>')" "$(written "$sim_log" rx)"
    read=$(replies "$file" '<') sent=$(replies "$sim_log" tx)
    if [[ -n "$read" && "$sent" == "$read"* ]]; then
        ok "$name: the replies of the trace are the bytes the simulator sent"
    else
        not_ok "$name: the replies of the trace are the bytes the simulator sent (read '$read', sent '$sent')"
    fi
    local call
    for call in 'GetVersion(2) = 0' 'ReadPageOnce(2, 5) = 0' 'Login(2, 0, "****************") = 17' \
                'Login(2, 1, "****************") = 0' 'InitReader(2, 3, TRUE, 0) = 0' 'Reset(2) = 0'; do
        local method=${call%% = *} code=${call##* = }
        if awk -v call="call $method" -v result="return $code " '
                index($0, call) { open = 1; next }
                open && index($0, result) { found = 1; exit }
                open && / return / { open = 0 }
                END { exit !found }' "$file"; then
            ok "$name: $method returns $code"
        else
            not_ok "$name: $method returns $code"
        fi
    done
    if grep -qE -v '^[0-9]+\.[0-9]{6} [0-9]+ #[0-9]+ [^ ]+ .' "$file"; then
        not_ok "$name: every line has its time, process id, control and port"
    else
        ok "$name: every line has its time, process id, control and port"
    fi
    if grep -q -e FFFFFFFFFFFFFFFF -e 0123456789ABCDEF "$file"; then
        not_ok "$name: no password in the trace"
    else
        ok "$name: no password in the trace"
    fi
}

# The environment variable.
env_trace="$ORVA_WINE_RUN/trace.$ORVA_WIDTH.env.log"
rm -f "$env_trace"
run_calls variable "ORVA_RFID_TRACE=$(winpath "$env_trace")"
check_trace variable "$env_trace"

# The registry value, for the user; read in the 64-bit view by both widths.
reg_trace="$ORVA_WINE_RUN/trace.$ORVA_WIDTH.reg.log"
rm -f "$reg_trace"
wine reg add "$trace_key" /v Trace /t REG_SZ /d "$(winpath "$reg_trace")" /f /reg:64 >/dev/null ||
    fail "cannot set the registry value Trace"
run_calls registry
wine reg delete "$trace_key" /f /reg:64 >/dev/null 2>&1 || true
check_trace registry "$reg_trace"

# A trace in a folder that does not exist: the script's own checks hold as without a trace, and
# the control says so once, to the debugger's output (wine shows it on its debugstr channel).
said() { grep -c "ORVA RFID trace: cannot open" "$WINE_LOG" || true; }
before=$(said)
run_calls unwritable "ORVA_RFID_TRACE=$(winpath "$ORVA_WINE_RUN/no-such-folder/trace.log")" \
    WINEDEBUG=-all,+debugstr
check "unwritable: no trace file appears" "$(test -e "$ORVA_WINE_RUN/no-such-folder" && echo yes)" ""
check "unwritable: the control says so once" "$(($(said) - before))" 1

finish "trace" "trace check done"
