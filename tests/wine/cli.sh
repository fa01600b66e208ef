#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orva-rfid.exe under wine against the simulator on COM1: every command that needs no person at
# the reader, with its exit status, its output, and the usage errors of Windows.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

require_win_program orva-rfid.exe
require_sim
reset_sim

OUT="$ORVA_WINE_RUN/cli.out"
ERR="$ORVA_WINE_RUN/cli.err"
IN="$ORVA_WINE_RUN/cli.in"
: >"$IN"

# Runs orva-rfid.exe with ARGS, standard input from $IN; output goes to files, never a pipe
# (see run_wine, lib.sh), and loses its CRs.
tool() {
    local rc=0
    echo "--- $(date +%T) orva-rfid.exe $*" >>"$WINE_LOG"
    wine "$WIN_BIN/orva-rfid.exe" "$@" <"$IN" >"$OUT.raw" 2>"$ERR.raw" || rc=$?
    tr -d '\r' <"$OUT.raw" >"$OUT"
    tr -d '\r' <"$ERR.raw" >"$ERR"
    return $rc
}

# check_tool RC STDOUT STDERR ARGS...: exit status RC, and standard output and error matching the
# extended regular expressions STDOUT and STDERR as a whole ("" matches only empty output).
check_tool() {
    local want_rc="$1" want_out="$2" want_err="$3" rc=0
    shift 3
    tool "$@" || rc=$?
    local got_out got_err
    got_out=$(cat "$OUT") got_err=$(cat "$ERR")
    [[ $rc -eq $want_rc ]] ||
        fail "orva-rfid $*: exit $rc, not $want_rc (out: '$got_out', err: '$got_err')"
    [[ "$got_out" =~ ^${want_out}$ ]] || fail "orva-rfid $*: output '$got_out', not /$want_out/"
    [[ "$got_err" =~ ^${want_err}$ ]] || fail "orva-rfid $*: errors '$got_err', not /$want_err/"
    echo "ok: orva-rfid $*"
}

hex16='[0-9A-F]{16}'
iso_time='[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}[+-][0-9]{2}:[0-9]{2}'
data=$(page_data)
no_sim="orva-rfid: the built-in simulated reader needs a POSIX pseudo-terminal; start orva-rfid-sim on Linux, or give --port
Try 'orva-rfid --help'."

check_tool 0 $'manufacturer: A \nproduct: BC\nversion: 0102\nserial:  234' "" -p 1 version
check_tool 0 "$hex16" "" -p 1 read 5
check_tool 0 "page 3 written: $data" "" -p COM1 write 3 "$data"
check_tool 0 "$data" "" -p 1 read 3
# The German message has an umlaut, which must arrive as UTF-8 whatever the ANSI code page.
check_tool 11 "" "orva-rfid: Ungültige Page \(11\): COM1" -p 1 --lang de read 40
check_tool 0 "$iso_time 3 $data" "" -p 1 watch 3 --count 1
check_tool 0 "reader reset" "" -p 1 reset
# The other COM ports that wine makes from the host's serial devices say why they gave no answer.
no_answer="orva-rfid: COM[0-9]+: [^"$'\n'"]+"
check_tool 0 "COM1: manufacturer A , product BC, version 0102, serial  234" \
    "($no_answer"$'\n'")*($no_answer)?" scan

# The password comes from standard input and shows up nowhere (the outputs match as a whole).
printf '0000000000000000\r\n' >"$IN"
check_tool 0 "logged in with password 0" "" -p 1 login 0
printf '0123456789ABCDEF\n' >"$IN"
check_tool 17 "" "orva-rfid: Wrong password or login failed \(17\): COM1" -p 1 login 0
# The trace on standard error: the call, the command with its password masked, the result.
trace_line='[0-9]+\.[0-9]{6} [0-9]+ #1 [^ ]+ [^'$'\n'']*'
check_tool 17 "" "($trace_line"$'\n'")*orva-rfid: Wrong password or login failed \(17\): COM1" \
    --trace - -p 1 login 0
for shown in 'call Login(1, 0, "****************")' '> "L00****************\r\n"' \
             'return 17 RFID_E_PASSWORD in '; do
    grep -qF -- "$shown" "$ERR" || fail "orva-rfid --trace - login: no '$shown' in the trace"
done
! grep -q 0123456789ABCDEF "$ERR" || fail "orva-rfid --trace - login: the password is in the trace"
: >"$IN"

# A COM port that does not exist: the system's reason and what to do, on the failure line and
# in the JSON record (wine's text for ERROR_FILE_NOT_FOUND differs from Windows').
no_port_hint="no such COM port; 'orva-rfid scan' lists the readers it finds"
check_tool 10 "" "orva-rfid: Port not opened \(10\): COM200: [^—]+ — $no_port_hint" -p 200 version
check_tool 10 '\{"command":"version","error":true,"code":10,"name":"RFID_E_PORTOPEN","message":"Port not opened","device":"COM200","os_error":"[^"]+","os_error_code":2,"hint":"'"$no_port_hint"'"\}' \
    "orva-rfid: Port not opened \(10\): COM200: .*" --json -p 200 version

# The port comes from --port or ORVA_RFID_PORT, never from a guess; without either the tool
# says how to give one, also as JSON.
ORVA_RFID_PORT=1 check_tool 0 "$hex16" "" read 5
no_port="orva-rfid: no port given for read: use --port PORT or set ORVA_RFID_PORT \('orva-rfid list' shows the serial devices\)
Try 'orva-rfid --help'."
ORVA_RFID_PORT='' check_tool 64 "" "$no_port" read 5
ORVA_RFID_PORT='' check_tool 64 '\{"command":"read","error":true,"code":64,"name":"EXIT_USAGE","message":"no port given for read: [^"]+"\}' \
    "$no_port" --json read 5
# scan says why a port gave no answer, and ends with its own status when none answered.
check_tool 69 "" "orva-rfid: COM200: no such device: Port not opened \(10\): [^—]+ — $no_port_hint
orva-rfid: no reader answered on 1 device" scan COM200
# list opens nothing: COM ports the system lists, each with "may open".
check_tool 0 "(COM[0-9]+: serial port, may open"$'\n'")*(COM[0-9]+: serial port, may open)?" "(orva-rfid: no serial devices found)?" list

# Usage errors of Windows: no device paths, no built-in simulator.
check_tool 64 "" "orva-rfid: on Windows the port is a number n or COMn, not '/dev/ttyS0'
Try 'orva-rfid --help'." -p /dev/ttyS0 version
check_tool 64 "" "$no_sim" --sim version
check_tool 64 "" "$no_sim" demo

echo "cli done"
