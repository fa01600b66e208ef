# Shared settings and helpers of the wine harness; sourced by every script here.
#
# The test registration (CMakeLists.txt) passes:
#   ORVA_WINE_RUN   state directory of the run (COM1 link, simulator files, wine logs)
#   ORVA_WIN_BIN    the Windows build's bin directory (ORVA_RFID.OCX, test programs)
#   ORVA_SIM        the orva-rfid-sim program
#   WINEPREFIX      the private 32-bit prefix, created once and reused
set -euo pipefail

: "${ORVA_WINE_RUN:?}" "${ORVA_WIN_BIN:?}" "${ORVA_SIM:?}" "${WINEPREFIX:?}"
export WINEPREFIX WINEARCH=win32 WINEDEBUG=-all
# No X server: the null graphics driver (set in the prefix) draws into memory only.
unset DISPLAY WAYLAND_DISPLAY
# Wine takes the ANSI code page from the locale: Windows-1252, the code page of the control's
# German texts, whatever locale the machine runs in.
export LC_ALL=C.UTF-8
# The prefix needs no .NET or HTML engine; without this wineboot offers to install them.
export WINEDLLOVERRIDES="mscoree=;mshtml="

OCX="$ORVA_WIN_BIN/ORVA_RFID.OCX"
COM1_LINK="$ORVA_WINE_RUN/com1"       # symlink kept by the simulator, target of COM1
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

# Windows form of a Linux path, through wine's Z: drive (the whole file system).
winpath() {
    local p="$1"
    printf 'Z:%s' "${p//\//\\}"
}

# The OCX marks the Windows build: without it every wine test is skipped, not failed.
require_ocx() {
    [[ -f "$OCX" ]] || skip "no Windows build at $ORVA_WIN_BIN (ORVA_RFID.OCX missing) - build it" \
        "(cmake --preset windows && cmake --build --preset windows) or point ORVA_WINDOWS_BIN at its bin directory"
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
