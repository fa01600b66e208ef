# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034  # settings for the scripts that source this file
# The wine harness: its settings, the run's files and the helpers of every script under
# tests/wine (the installer tests' own library sources this one). It brings the checks and
# verdicts (../lib/checks.sh) and the settings of each width (../lib/widths.sh).
#
# The test registration (CMakeLists.txt) passes:
#   ORVA_WINE_RUN   state directory of the run (COM1 link, simulator files, wine logs)
#   ORVA_WIN_BIN32  bin directory of the 32-bit Windows build (ORVA_RFID.OCX, test programs)
#   ORVA_WIN_BIN64  bin directory of the 64-bit Windows build (the same files for x64)
#   ORVA_WIDTH      32 or 64: the control, host programs and script host a test runs with
#                   (the fixture's set-up and clean-up handle both)
#   ORVA_WINE64     the 64-bit wine loader
#   ORVA_SIM        the orva-rfid-sim program
#   ORVA_SDK_DIR    the result-code constants of the host languages that the samples read
#   WINEPREFIX      the private 64-bit prefix, created once and reused: its 64-bit programs and
#                   registry view hold the 64-bit control, its 32-bit ones (syswow64) the 32-bit
#                   control, side by side
set -euo pipefail

WINE_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib/checks.sh
source "$WINE_TESTS/../lib/checks.sh"
# shellcheck source=tests/lib/widths.sh
source "$WINE_TESTS/../lib/widths.sh"
# Windows compares paths, registry keys and file names ignoring case; the checks here do too.
CHECK_IGNORES_CASE=yes

: "${ORVA_WINE_RUN:?}" "${ORVA_WIN_BIN32:?}" "${ORVA_WIN_BIN64:?}" "${ORVA_SIM:?}" "${WINEPREFIX:?}"
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No X server: the null graphics driver (set in the prefix) draws into memory only.
unset DISPLAY WAYLAND_DISPLAY
# Wine takes the ANSI code page from the locale: Windows-1252, the code page of the control's
# German texts, whatever locale the machine runs in.
export LC_ALL=C.UTF-8
# The prefix needs no .NET or HTML engine; without this wineboot offers to install them. A
# program that crashes ends at once, with wine's report in its log, instead of waiting in the
# debugger (winedbg) until the test's time is up. A Start-menu entry that a program makes stays
# in the prefix: winemenubuilder would copy it into the desktop's menus of the machine.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe=;winemenubuilder.exe="

# Every `wine` of a test runs the loader of its width (../lib/widths.sh), so that `wine cscript`,
# `wine regsvr32` and `wine reg` are the test's own width's programs and see its view of the
# registry.
wine() { "$WINE_LOADER" "$@"; }

COM1_LINK="$ORVA_WINE_RUN/com1"       # symlink kept by the simulator, target of COM1
COM2_LINK="$ORVA_WINE_RUN/com2"       # target of COM2: a test's own simulator (lost_device.sh)
SIM_IN="$ORVA_WINE_RUN/sim.in"        # fifo: the simulator's control lines (tag off, fault ...)
SIM_OUT="$ORVA_WINE_RUN/sim.out"      # the simulator's own messages, one line per control line
SIM_LOG="$ORVA_WINE_RUN/sim.log"      # every command the simulator received
SIM_PID="$ORVA_WINE_RUN/sim.pid"
WINE_LOG="$ORVA_WINE_RUN/wine-stderr.log"
RUN_LOCK="$ORVA_WINE_RUN.lock"        # serialises the set-ups of concurrent runs
RUN_OWNER="$ORVA_WINE_RUN/owner"      # the process (ctest) whose run this is
# The reply to the version command; the scripts expect exactly these four fields from it:
# manufacturer "A ", product "BC", version "0102", serial " 234" (spaces kept as they are).
SIM_VERSION_LINE="VA BC0102 234"

mkdir -p "$ORVA_WINE_RUN"

# Sixteen hex digits of page data that this run alone writes, so that a write that never reaches
# the tag cannot pass.
page_data() {
    printf '%04X%04X%04X%04X' $RANDOM $RANDOM $RANDOM $RANDOM
}

# Windows form of a Linux path, through wine's Z: drive (the whole file system).
winpath() {
    local p="$1"
    printf 'Z:%s' "${p//\//\\}"
}

# A test script of scripts/ as cscript runs it, with checks.vbs (the helpers the test scripts
# share) in front of it, in the run's directory; prints its Windows path. A failure line of
# cscript counts the lines of this file.
test_script() {  # SCRIPT
    local script
    script="$ORVA_WINE_RUN/$(basename "$1")"
    cat "$WINE_TESTS/scripts/checks.vbs" "$1" >"$script"
    winpath "$script"
}

# The fixture needs either build; without both every wine test is skipped.
require_any_build() {
    [[ -f "${OCX_OF[32]}" || -f "${OCX_OF[64]}" ]] ||
        skip "no Windows build at $ORVA_WIN_BIN32 or $ORVA_WIN_BIN64 (ORVA_RFID.OCX missing) - build it" \
            "(cmake --preset windows && cmake --build --preset windows, and the preset windows64) or point" \
            "ORVA_WINDOWS_BIN and ORVA_WINDOWS64_BIN at their bin directories"
}

sim_running() {
    [[ -f "$SIM_PID" ]] && kill -0 "$(cat "$SIM_PID")" 2>/dev/null
}

require_sim() {
    sim_running || fail "the reader simulator is not running (the wine.setup fixture starts it)"
    [[ -L "$COM1_LINK" ]] || fail "the simulator keeps no link at $COM1_LINK"
}

# The control's ProgID, and its identities (CLSIDs, LIBID) from their one source: known NAME
# prints {GUID}.
PROGID="ORVARFID.ORVARFIDCtrl.1"
GUIDS_H="$WINE_TESTS/../../control/win32/ORVA_RFID_guids.h"
known() { sed -n "s/^#define $1 \\([0-9A-Fa-f-]*\\).*/{\\1}/p" "$GUIDS_H"; }

# ---- running Windows programs ----

# Runs a wine command line (its loader first) to the file OUT, never a pipe: processes that wine
# starts on the way (services, the desktop) outlive the program and would keep a pipe open. OUT
# loses its CRs when the command ends; standard input is empty; the command's messages go to the
# run's log, headed by "--- TIME COMMAND". Returns the command's exit code.
run_wine() {  # OUT COMMAND...
    local out="$1" rc=0
    shift
    echo "--- $(date +%T) $*" >>"$WINE_LOG"
    "$@" </dev/null >"$out" 2>>"$WINE_LOG" || rc=$?
    sed -i 's/\r//g' "$out"
    return "$rc"
}

# Runs a test program or script as run_wine does and judges it: it passes when it exits 0 and its
# last line of output is MARKER. A script that stops on an uncaught error exits 0 without output,
# and the missing marker catches that. Sets run_rc to the exit code; when the program does not
# pass, returns 1 with the reason in run_problem ("exited with N", "ended without its final line").
run_marked() {  # OUT MARKER COMMAND...
    local out="$1" marker="$2" last
    shift 2
    run_rc=0 run_problem=""
    run_wine "$out" "$@" || run_rc=$?
    last=$(sed '/^$/d' "$out" | tail -n 1)
    if [[ $run_rc -ne 0 ]]; then
        run_problem="exited with $run_rc"
    elif [[ "$last" != "$marker" ]]; then
        run_problem="ended without its final line '$marker' (wine's messages: $WINE_LOG)"
    fi
    [[ -z "$run_problem" ]]
}

# The regsvr32 of WIDTH on that width's control, silently: regsvr32 WIDTH registers it,
# regsvr32 WIDTH /u unregisters it. Returns regsvr32's exit code.
regsvr32() {  # WIDTH [/u]
    local command=("${WINE_LOADER_OF[$1]}" "${REGSVR32_OF[$1]}" /s ${2:+"$2"} "$(winpath "${OCX_OF[$1]}")")
    echo "--- $(date +%T) ${command[*]}" >>"$WINE_LOG"
    "${command[@]}" </dev/null >>"$WINE_LOG" 2>&1
}

# ---- the registry ----

# The registry as the programs of WIDTH see it: reg query KEY [ARGS...] by the reg of that width,
# in its view (/reg:WIDTH) unless ARGS name the other one. Prints the answer without CRs; returns
# 1 when the key (or the value that ARGS ask for) is absent. Any other failure is wine's: the
# question goes again, and after three the test fails. (The 64-bit reg's /reg:32 misses the keys
# that both views share, such as HKCR\<ProgID>: a 32-bit program sees them as the 32-bit reg does.)
reg_query() {  # WIDTH KEY [ARGS...]
    local width="$1" key="$2" out="$ORVA_WINE_RUN/reg.out" view="/reg:$1" rc attempt
    shift 2
    [[ " $* " != *" /reg:"* ]] || view=""
    for attempt in 1 2 3; do
        rc=0
        echo "--- $(date +%T) ${WINE_LOADER_OF[$width]} reg query $key $* $view" >>"$WINE_LOG"
        "${WINE_LOADER_OF[$width]}" reg query "$key" "$@" ${view:+"$view"} </dev/null \
            >"$out.raw" 2>"$out.err" || rc=$?
        cat "$out.err" >>"$WINE_LOG"
        if [[ $rc -eq 0 ]]; then
            tr -d '\r' <"$out.raw"
            return 0
        fi
        grep -q "Unable to find" "$out.raw" "$out.err" && return 1
        echo "reg query $key $* $view failed with $rc (attempt $attempt): $(cat "$out.raw" "$out.err")" >&2
        sleep 1
    done
    fail "reg query $key $* $view fails"
}

# The value NAME ("(Default)" or a named one) of KEY within TREE, an answer of reg query (with
# /s, a tree of keys); KEY in full (HKEY_CLASSES_ROOT\...) or short (HKCR\..., HKLM\...). Returns
# 1 when it is absent.
value_in() {  # TREE KEY NAME
    # Through the environment: awk -v would read the backslashes as escapes.
    KEY="$2" NAME="$3" awk '
        BEGIN {
            key = toupper(ENVIRON["KEY"]); name = ENVIRON["NAME"]
            sub(/^HKCR\\/, "HKEY_CLASSES_ROOT\\", key); sub(/^HKLM\\/, "HKEY_LOCAL_MACHINE\\", key)
            sub(/^HKCU\\/, "HKEY_CURRENT_USER\\", key)
        }
        /^HKEY_/ { inkey = (toupper($0) == key); next }
        inkey && index($0, "    " name "    ") == 1 {
            rest = substr($0, length(name) + 9)
            sub(/^REG_[A-Z_]+    /, "", rest); sub(/^REG_[A-Z_]+$/, "", rest)
            print rest; found = 1; exit
        }
        END { if (!found) exit 1 }' <<<"$1"
}

# The value NAME of KEY ("(Default)" for the default one) as the programs of WIDTH see it; ARGS
# may name the other view (/reg:N). Returns 1 when it is absent.
reg_value() {  # WIDTH KEY NAME [ARGS...]
    local width="$1" key="$2" name="$3" answer
    shift 3
    if [[ "$name" == "(Default)" ]]; then
        answer=$(reg_query "$width" "$key" /ve "$@") || return 1
    else
        answer=$(reg_query "$width" "$key" /v "$name" "$@") || return 1
    fi
    value_in "$answer" "$key" "$name"
}

# The registry views of the prefix that a snapshot covers: both in a 64-bit prefix (a 32-bit
# one has one view).
VIEWS="64 32"

# What registration and installation can leave behind, one line each: in each view of WIDTHS
# (VIEWS by default), the keys that registration and the uninstall entry add to and their direct
# subkeys ("WIDTH: KEY"; "WIDTH: no KEY" for one that is not there), then every file and folder
# under the Program Files folders and in the all-users Start menu.
snapshot() {  # [WIDTHS]
    local width key
    for width in ${1:-$VIEWS}; do
        for key in 'HKCR' 'HKCR\CLSID' 'HKCR\TypeLib' 'HKCR\Interface' \
            'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'; do
            # A key that does not exist is a line too; an empty one prints nothing.
            { reg_query "$width" "$key" || echo "no $key"; } |
                { grep -i '^HKEY_\|^no ' || true; } | sed "s/^/$width: /"
        done
    done
    (cd "$WINEPREFIX/drive_c" && find 'Program Files'* 'ProgramData/Microsoft/Windows/Start Menu' 2>/dev/null | sort)
}

# ---- the prefix and the simulator ----

# Makes the prefix afresh, of the architecture WINEARCH, with the wineboot of WIDTH, and selects
# the null graphics driver for its sessions.
make_prefix() {  # WIDTH
    local loader="${WINE_LOADER_OF[$1]}"
    rm -rf "$WINEPREFIX"
    "$loader" wineboot -i </dev/null >>"$WINE_LOG" 2>&1 || fail "wineboot -i failed (see $WINE_LOG)"
    "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
        </dev/null >>"$WINE_LOG" 2>&1 || fail "could not select the null graphics driver"
}

# Points COM ports at fixed link paths with the users' own script (scripts/wine-com.sh), through
# the loader of WIDTH: it writes each port's registry value while no session runs, waits until
# the wineserver has saved it, and checks that the next session's dosdevices entry points at
# the link.
point_ports() {  # WIDTH PORT LINK [PORT LINK...]
    local loader="${WINE_LOADER_OF[$1]}"
    shift
    while [[ $# -ge 2 ]]; do
        WINE="$loader" "$WINE_TESTS/../../scripts/wine-com.sh" "$1" "$2" </dev/null >>"$WINE_LOG" 2>&1 ||
            fail "could not point $1 at $2 (see $WINE_LOG)"
        shift 2
    done
}

# Waits until the simulator PID keeps its link LINK; fails when it ends first (with its
# messages, the file OUT) or makes none.
wait_for_link() {  # LINK PID OUT
    for _ in $(seq 50); do
        [[ -L "$1" ]] && return 0
        kill -0 "$2" 2>/dev/null || fail "the simulator behind $1 ended at once: $(cat "$3")"
        sleep 0.1
    done
    fail "the simulator made no link at $1"
}

# A test's own simulator behind COM2, with its command log at LOG and more of its options;
# stop_com2_sim ends it. Its messages go to $ORVA_WINE_RUN/com2.sim.out.
COM2_SIM_PID=
start_com2_sim() {  # LOG [OPTIONS...]
    local log=$1
    shift
    rm -f "$COM2_LINK" "$log"
    "$ORVA_SIM" --link "$COM2_LINK" --log "$log" "$@" </dev/null >"$ORVA_WINE_RUN/com2.sim.out" 2>&1 &
    COM2_SIM_PID=$!
    wait_for_link "$COM2_LINK" "$COM2_SIM_PID" "$ORVA_WINE_RUN/com2.sim.out"
}
stop_com2_sim() {
    if [[ -n "$COM2_SIM_PID" ]] && kill -0 "$COM2_SIM_PID" 2>/dev/null; then
        kill -TERM "$COM2_SIM_PID"
        wait "$COM2_SIM_PID" 2>/dev/null || true
    fi
    COM2_SIM_PID=
    rm -f "$COM2_LINK"
}

# Starts the run's simulator behind COM1. Its control lines come from a fifo that it holds open
# for reading and writing, so that the end of one writer never ends its input.
start_sim() {
    rm -f "$SIM_IN" "$COM1_LINK"
    mkfifo "$SIM_IN"
    : >"$SIM_LOG"
    "$ORVA_SIM" --link "$COM1_LINK" --log "$SIM_LOG" --version-line "$SIM_VERSION_LINE" \
        <>"$SIM_IN" >"$SIM_OUT" 2>&1 &
    echo $! >"$SIM_PID"
    wait_for_link "$COM1_LINK" "$(cat "$SIM_PID")" "$SIM_OUT"
    echo "simulator: $(head -n 1 "$SIM_OUT")"
}

# Every program meets the same reader: the tag in the field, no fault (a script that stopped
# half-way may have left either). The simulator holds the fifo open, so this never blocks.
reset_sim() {
    printf 'tag on\nfault none\n' >"$SIM_IN"
}

# Ends the run's simulator, when it runs, and removes its fifo.
stop_sim() {
    if [[ -f "$SIM_PID" ]]; then
        local pid
        pid=$(cat "$SIM_PID")
        if kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid"
            for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        fi
        rm -f "$SIM_PID"
    fi
    rm -f "$SIM_IN"
}
