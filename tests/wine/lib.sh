# Shared settings and helpers of the wine harness; sourced by every script here.
#
# The test registration (CMakeLists.txt) passes:
#   ORVA_WINE_RUN   state directory of the run (COM1 link, simulator files, wine logs)
#   ORVA_WIN_BIN32  bin directory of the 32-bit Windows build (ORVA_RFID.OCX, test programs)
#   ORVA_WIN_BIN64  bin directory of the 64-bit Windows build (the same files for x64)
#   ORVA_WIDTH      32 or 64: the control, host programs and script host a test runs with
#                   (the fixture's set-up and clean-up handle both)
#   ORVA_WINE64     the 64-bit wine loader
#   ORVA_SIM        the orva-rfid-sim program
#   WINEPREFIX      the private 64-bit prefix, created once and reused: its 64-bit programs and
#                   registry view hold the 64-bit control, its 32-bit ones (syswow64) the 32-bit
#                   control, side by side
set -euo pipefail

: "${ORVA_WINE_RUN:?}" "${ORVA_WIN_BIN32:?}" "${ORVA_WIN_BIN64:?}" "${ORVA_SIM:?}" "${WINEPREFIX:?}"
: "${ORVA_WINE64:=/usr/lib/wine/wine64}"
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No X server: the null graphics driver (set in the prefix) draws into memory only.
unset DISPLAY WAYLAND_DISPLAY
# Wine takes the ANSI code page from the locale: Windows-1252, the code page of the control's
# German texts, whatever locale the machine runs in.
export LC_ALL=C.UTF-8
# The prefix needs no .NET or HTML engine; without this wineboot offers to install them. A
# program that crashes ends at once, with wine's report in its log, instead of waiting in the
# debugger (winedbg) until the test's time is up.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe="

# Per width: its build, its wine loader (Debian's `wine` launcher prefers the 32-bit one), its
# script host and regsvr32 (the 64-bit ones in system32, the 32-bit ones in syswow64) and its view
# of the registry.
WINE32=$(type -P wine || echo wine)
WINE64="$ORVA_WINE64"
OCX32="$ORVA_WIN_BIN32/ORVA_RFID.OCX"
OCX64="$ORVA_WIN_BIN64/ORVA_RFID.OCX"
REGSVR32_32='C:\windows\syswow64\regsvr32.exe'
REGSVR32_64='C:\windows\system32\regsvr32.exe'
CSCRIPT_32='C:\windows\syswow64\cscript.exe'
CSCRIPT_64='C:\windows\system32\cscript.exe'

ORVA_WIDTH="${ORVA_WIDTH:-32}"
case "$ORVA_WIDTH" in
    32) ORVA_WIN_BIN="$ORVA_WIN_BIN32" WINE_LOADER="$WINE32" REGSVR32="$REGSVR32_32"
        CSCRIPT="$CSCRIPT_32" ;;
    64) ORVA_WIN_BIN="$ORVA_WIN_BIN64" WINE_LOADER="$WINE64" REGSVR32="$REGSVR32_64"
        CSCRIPT="$CSCRIPT_64" ;;
    *) echo "FAIL: ORVA_WIDTH is '$ORVA_WIDTH', not 32 or 64" >&2; exit 1 ;;
esac
OCX="$ORVA_WIN_BIN/ORVA_RFID.OCX"
# Every `wine` of a test runs the loader of its width, so that `wine cscript`, `wine regsvr32`
# and `wine reg` are the test's own width's programs and see its view of the registry.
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

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# ctest's SKIP_RETURN_CODE of the wine tests (CMakeLists.txt): the test reports skipped.
SKIP_CODE=77
skip() {
    echo "SKIPPED: $*"
    exit "$SKIP_CODE"
}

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
    cat "$(dirname "${BASH_SOURCE[0]}")/scripts/checks.vbs" "$1" >"$script"
    winpath "$script"
}

# The OCX marks the Windows build: without it every wine test is skipped, not failed.
require_ocx() {
    if [[ "$ORVA_WIDTH" == 64 ]]; then
        [[ -f "$OCX" ]] || skip "no 64-bit Windows build at $ORVA_WIN_BIN (ORVA_RFID.OCX missing) -" \
            "build it (cmake --preset windows64 && cmake --build --preset windows64) or point" \
            "ORVA_WINDOWS64_BIN at its bin directory"
    else
        [[ -f "$OCX" ]] || skip "no Windows build at $ORVA_WIN_BIN (ORVA_RFID.OCX missing) - build it" \
            "(cmake --preset windows && cmake --build --preset windows) or point ORVA_WINDOWS_BIN at its bin directory"
    fi
}

# The fixture needs either build; without both every wine test is skipped.
require_any_ocx() {
    [[ -f "$OCX32" || -f "$OCX64" ]] || skip "no Windows build at $ORVA_WIN_BIN32 or $ORVA_WIN_BIN64" \
        "(ORVA_RFID.OCX missing) - build it (cmake --preset windows && cmake --build --preset windows," \
        "and the preset windows64) or point ORVA_WINDOWS_BIN and ORVA_WINDOWS64_BIN at their bin directories"
}

# A program of the Windows build: skipped without the build, failed when the build lacks it.
require_win_program() {
    require_ocx
    [[ -f "$ORVA_WIN_BIN/$1" ]] || fail "$1 not found in $ORVA_WIN_BIN - build the windows preset first"
}

sim_running() {
    [[ -f "$SIM_PID" ]] && kill -0 "$(cat "$SIM_PID")" 2>/dev/null
}

require_sim() {
    sim_running || fail "the reader simulator is not running (the wine.setup fixture starts it)"
    [[ -L "$COM1_LINK" ]] || fail "the simulator keeps no link at $COM1_LINK"
}

# The control's identities (CLSIDs, LIBID), from their one source: known NAME prints {GUID}.
GUIDS_H="$(dirname "${BASH_SOURCE[0]}")/../../control/win32/ORVA_RFID_guids.h"
known() { sed -n "s/^#define $1 \\([0-9A-Fa-f-]*\\).*/{\\1}/p" "$GUIDS_H"; }

# The checks of a test script: each prints an "ok:" or a "FAIL:" line and counts its failures;
# the script's last line is `finish NAME`.
failures=0
check() {  # WHAT ACTUAL EXPECTED: equal, ignoring case as Windows does for paths and keys
    if [[ "${2,,}" == "${3,,}" ]]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: got '$2', expected '$3'"
        failures=$((failures + 1))
    fi
}

finish() {  # NAME: the verdict, as the last line of a test script
    echo "$1: $failures failed"
    [[ $failures -eq 0 ]]
}

# Makes the prefix afresh, of the architecture WINEARCH, with the wineboot of LOADER, and selects
# the null graphics driver for its sessions.
make_prefix() {  # LOADER
    rm -rf "$WINEPREFIX"
    "$1" wineboot -i </dev/null >>"$WINE_LOG" 2>&1 || fail "wineboot -i failed (see $WINE_LOG)"
    "$1" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
        </dev/null >>"$WINE_LOG" 2>&1 || fail "could not select the null graphics driver"
}

# Points COM ports at fixed link paths through the registry, with the reg of LOADER. Wine's
# mount manager reads them when a session starts, so they are written while no session runs,
# and the wineserver has saved them when this returns.
point_ports() {  # LOADER PORT LINK [PORT LINK...]
    local loader="$1"
    shift
    while [[ $# -ge 2 ]]; do
        "$loader" reg add 'HKLM\Software\Wine\Ports' /v "$1" /t REG_SZ /d "$2" /f \
            </dev/null >>"$WINE_LOG" 2>&1 || fail "could not point $1 at $2"
        shift 2
    done
    wineserver -w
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
