#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Soaks the control for MINUTES with two loops side by side, and prints the memory (VmRSS) and
# the open file descriptors of every process involved at the start and at the end: a leak shows
# as growth.
#   - `orva-rfid watch 5` against a simulated reader, paced at 9600 baud, that swaps its tag
#     every 250 ms: continuous reading by the native control, one delivery per swap.
#   - under wine, a VBScript through cscript that creates ORVA_RFID.OCX, calls ReadPageOnce on
#     COM1 and releases the control, round after round. The prefix, the registration and the
#     simulator behind COM1 come from the wine test harness (tests/wine/setup.sh, run.sh,
#     cleanup.sh), in a prefix of the soak's own.
# The start figures are taken once both loops are warm (5 deliveries, 50 rounds), the end
# figures MINUTES later while both still run; a line a minute shows the way in between. Builds
# the native and windows presets when their programs are missing. Exits non-zero when a loop
# fails or ends early.
#   scripts/soak.sh MINUTES
# Environment: ORVA_NATIVE_BUILD (default build/native) and ORVA_WINDOWS_BUILD (build/windows)
# are the build trees; ORVA_WINDOWS64_BUILD (build/windows64) is the 64-bit control that the
# harness registers beside the 32-bit one where there is one; ORVA_SOAK_DIR (default
# <native build>/soak) holds the prefix, the simulators' files, the logs and summary.txt.
#
# The whole script is one block, read in full before it runs: an edit of this file during a long
# soak does not change the commands under the running shell.
{
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [[ $# -ne 1 ]] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 MINUTES" >&2
    exit 2
fi
minutes=$1
seconds=$((minutes * 60))
swap_every=0.25
page=5

absolute() { [[ "$1" == /* ]] && echo "$1" || echo "$root/$1"; }
native=$(absolute "${ORVA_NATIVE_BUILD:-build/native}")
windows=$(absolute "${ORVA_WINDOWS_BUILD:-build/windows}")
work=$(absolute "${ORVA_SOAK_DIR:-$native/soak}")

# Configures PRESET into DIR (unless configured) and builds TARGETs when a FILE is missing.
build_if_missing() {
    local preset=$1 dir=$2 targets=$3
    shift 3
    local file
    for file in "$@"; do
        [[ -f "$dir/$file" ]] && continue
        echo "soak: building $targets in $dir (preset $preset)"
        [[ -f "$dir/CMakeCache.txt" ]] || cmake --preset "$preset" -B "$dir" >/dev/null
        # shellcheck disable=SC2086
        cmake --build "$dir" -j"$(nproc)" --target $targets >/dev/null
        return
    done
}
build_if_missing native "$native" "orva-rfid orva-rfid-sim" bin/orva-rfid bin/orva-rfid-sim
build_if_missing windows "$windows" orva_rfid_ocx bin/ORVA_RFID.OCX
command -v wine >/dev/null || { echo "soak: wine is not installed" >&2; exit 1; }

cli=$native/bin/orva-rfid
sim=$native/bin/orva-rfid-sim
wdir=$work/watch
mkdir -p "$wdir"

# The wine harness's settings (tests/wine/lib.sh), for its scripts and for the paths below. The
# soak runs the 32-bit control of the windows preset; the harness registers a 64-bit build
# (ORVA_WINDOWS64_BUILD, default build/windows64) beside it where there is one.
export ORVA_WINE_RUN=$work/wine-run ORVA_SIM=$sim WINEPREFIX=$work/wineprefix
export ORVA_WIN_BIN32=$windows/bin
ORVA_WIN_BIN64=$(absolute "${ORVA_WINDOWS64_BUILD:-build/windows64}")/bin
export ORVA_WIN_BIN64
harness=$root/tests/wine
# shellcheck source=tests/wine/lib.sh
source "$harness/lib.sh"
set +e +o pipefail # lib.sh turns these on; the soak checks what it runs itself
set -u

watch_pid="" wsim_pid="" wine_pid="" wine_ready=""
stop_all() {
    [[ -n "$watch_pid" ]] && kill -TERM "$watch_pid" 2>/dev/null
    [[ -n "$wsim_pid" ]] && kill -TERM "$wsim_pid" 2>/dev/null
    [[ -n "$wine_pid" ]] && kill -TERM "$wine_pid" 2>/dev/null
    if [[ -n "$wine_ready" ]]; then
        "$harness/cleanup.sh" >/dev/null 2>&1
    fi
    watch_pid="" wsim_pid="" wine_pid="" wine_ready=""
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# VmRSS in kB and the number of open descriptors of a process, as "RSS FDS"; "- -" when gone.
measure() {
    local rss fds
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null)
    fds=$(find "/proc/$1/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
    [[ -n "$rss" ]] && echo "$rss $fds" || echo "- -"
}

# The wine process of the soak's cscript: found by its script's Windows path.
find_cscript() {
    local p
    for p in /proc/[0-9]*; do
        [[ "$(cat "$p/comm" 2>/dev/null)" == cscript.exe ]] || continue
        [[ "$(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)" == *"$vbs_win"* ]] && echo "${p#/proc/}" && return
    done
}

# The wineserver of the soak's prefix: its working directory is named after the prefix's
# device and inode. A `wineserver -w` waiting on it has the same directory and is left out.
find_wineserver() {
    local tag p
    tag=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    for p in /proc/[0-9]*; do
        [[ "$(cat "$p/comm" 2>/dev/null)" == wineserver* ]] || continue
        [[ "$(readlink "$p/cwd" 2>/dev/null)" == */"$tag" ]] || continue
        [[ " $(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)" == *" -w "* ]] && continue
        echo "${p#/proc/}" && return
    done
}

deliveries() { wc -l <"$wdir/watch.out"; }
# The script's output, where run.sh puts it (soak.vbs.32.out: the harness's width is 32 by default).
wine_output() { cat "$ORVA_WINE_RUN"/soak.vbs*.out 2>/dev/null | tr -d '\r'; }
# The latest "rounds N failures F" line of the wine loop: "N F".
wine_rounds() { wine_output | awk '/^rounds / {n = $2; f = $4} END {print n + 0, f + 0}'; }

# --- the wine loop ------------------------------------------------------------------------------
vbs=$work/soak.vbs
vbs_win=$(winpath "$vbs")
stop_file=$work/wine-stop
rm -f "$stop_file" "$ORVA_WINE_RUN"/soak.vbs*.out
cat >"$vbs" <<'EOF'
' The wine loop of scripts/soak.sh: creates the control, reads page 5 of the tag on COM1 once
' and releases the control, until the file /stop: exists. Every 10 rounds a count line.
Option Explicit
Dim fso, stopFile, rounds, failures, lastFailure, first, ctl, data, rc, i, a
Set fso = CreateObject("Scripting.FileSystemObject")
For i = 0 To WScript.Arguments.Count - 1
    a = WScript.Arguments(i)
    If LCase(Left(a, 6)) = "/stop:" Then stopFile = Mid(a, 7)
Next
rounds = 0
failures = 0
first = ""
Do
    Set ctl = CreateObject("ORVARFID.ORVARFIDCtrl.1")
    data = ""
    rc = ctl.ReadPageOnce(1, 5, data)
    If first = "" And rc = 0 Then first = data
    If rc <> 0 Or data <> first Then
        failures = failures + 1
        lastFailure = "round " & rounds & ": code " & rc & ", data """ & data & """"
    End If
    Set ctl = Nothing
    rounds = rounds + 1
    If rounds Mod 10 = 0 Then
        WScript.Echo "rounds " & rounds & " failures " & failures
        If fso.FileExists(stopFile) Then Exit Do
    End If
Loop
WScript.Echo "rounds " & rounds & " failures " & failures
If failures > 0 Then WScript.Echo "last failure: " & lastFailure
WScript.Echo "soak done"
EOF

echo "soak: wine set-up in $WINEPREFIX"
# setup.sh records the process two levels above it as the owner of the run (ctest, in the test
# suite); the shell in between makes that this script.
bash -c 'bash "$1"; exit $?' _ "$harness/setup.sh" >"$work/wine-setup.log" 2>&1 ||
    { cat "$work/wine-setup.log" >&2; echo "soak: the wine set-up failed" >&2; exit 1; }
wine_ready=1
# run.sh runs as long as the soak; its shell gets the whole script at once, so that an edit of
# the harness meanwhile cannot change it under the running shell.
bash -c "$(cat "$harness/run.sh")" "$harness/run.sh" vbs "$vbs" "soak done" \
    "/stop:$(winpath "$stop_file")" >"$work/wine-loop.log" 2>&1 &
wine_pid=$!

# --- the watch loop -----------------------------------------------------------------------------
rm -f "$wdir/sim.in" "$wdir/reader"
mkfifo "$wdir/sim.in"
"$sim" --link "$wdir/reader" --paced <>"$wdir/sim.in" >"$wdir/sim.out" 2>&1 &
wsim_pid=$!
for _ in $(seq 50); do [[ -L "$wdir/reader" ]] && break; sleep 0.1; done
[[ -L "$wdir/reader" ]] || { echo "soak: the simulator made no link: $(cat "$wdir/sim.out")" >&2; exit 1; }
"$cli" -p "$wdir/reader" watch "$page" </dev/null >"$wdir/watch.out" 2>"$wdir/watch.err" &
watch_pid=$!

swaps=0
swap() {
    printf 'tag swap\n' >"$wdir/sim.in"
    swaps=$((swaps + 1))
    sleep "$swap_every"
}

# --- warm-up, then the soak ---------------------------------------------------------------------
names=("orva-rfid watch" "orva-rfid-sim (watch)" "cscript.exe (wine)" "wineserver" "orva-rfid-sim (COM1)")
cscript_pid="" server_pid=""
warm_until=$((SECONDS + 180))
until [[ $(deliveries) -ge 5 && $(wine_rounds | cut -d' ' -f1) -ge 50 ]]; do
    kill -0 "$watch_pid" 2>/dev/null || { echo "soak: watch ended at once: $(cat "$wdir/watch.err")" >&2; exit 1; }
    kill -0 "$wine_pid" 2>/dev/null || { echo "soak: the wine loop ended at once:" >&2; cat "$work/wine-loop.log" >&2; exit 1; }
    [[ $SECONDS -lt $warm_until ]] || { echo "soak: the loops did not get going within 180 s" >&2; exit 1; }
    swap
done
cscript_pid=$(find_cscript)
server_pid=$(find_wineserver)
pids=("$watch_pid" "$wsim_pid" "${cscript_pid:-0}" "${server_pid:-0}" "$(cat "$SIM_PID")")
start=() finish=()
for i in "${!pids[@]}"; do start[i]=$(measure "${pids[i]}"); done
start_deliveries=$(deliveries) start_rounds=$(wine_rounds | cut -d' ' -f1) start_swaps=$swaps
begin=$SECONDS
echo "soak: $minutes min from $(date +%T); watch pid $watch_pid, cscript pid ${cscript_pid:-?}, wineserver pid ${server_pid:-?}"

next_report=$((begin + 60))
while [[ $SECONDS -lt $((begin + seconds)) ]]; do
    kill -0 "$watch_pid" 2>/dev/null || break
    kill -0 "$wine_pid" 2>/dev/null || break
    swap
    if [[ $SECONDS -ge $next_report ]]; then
        read -r w_rss w_fds <<<"$(measure "$watch_pid")"
        read -r c_rss c_fds <<<"$(measure "${cscript_pid:-0}")"
        read -r s_rss s_fds <<<"$(measure "${server_pid:-0}")"
        printf 'soak: %3d min  watch %6d deliveries %6s kB %3s fds | wine %6d rounds, cscript %6s kB %3s fds, wineserver %6s kB %3s fds\n' \
            $(((SECONDS - begin) / 60)) "$(deliveries)" "$w_rss" "$w_fds" \
            "$(wine_rounds | cut -d' ' -f1)" "$c_rss" "$c_fds" "$s_rss" "$s_fds"
        next_report=$((next_report + 60))
    fi
done
elapsed=$((SECONDS - begin))
for i in "${!pids[@]}"; do finish[i]=$(measure "${pids[i]}"); done
end_deliveries=$(deliveries) end_rounds=$(wine_rounds | cut -d' ' -f1) end_swaps=$swaps

# --- the end: Ctrl-C for watch, the stop file for the wine loop -------------------------------
ok=1
watch_status="(ended early)"
if kill -0 "$watch_pid" 2>/dev/null; then
    kill -INT "$watch_pid"
    wait "$watch_pid"
    watch_status=$?
fi
watch_pid=""
[[ "$watch_status" == 0 ]] || ok=0
touch "$stop_file"
wine_status="(no end within 120 s)"
for _ in $(seq 1200); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
if ! kill -0 "$wine_pid" 2>/dev/null; then
    wait "$wine_pid"
    wine_status=$?
    wine_pid=""
fi
[[ "$wine_status" == 0 ]] || ok=0
read -r total_rounds wine_failures <<<"$(wine_rounds)"
[[ "$wine_failures" == 0 ]] || ok=0
[[ $elapsed -ge $seconds ]] || ok=0
stop_all

{
    echo "soak of $minutes min ($elapsed s measured), $(date '+%F %T')"
    printf '%-24s %14s %14s %10s %12s\n' process "VmRSS start" "VmRSS end" growth "fds start/end"
    for i in "${!pids[@]}"; do
        read -r r0 f0 <<<"${start[i]}"
        read -r r1 f1 <<<"${finish[i]}"
        growth=-
        [[ "$r0" != - && "$r1" != - ]] && growth="$((r1 - r0)) kB"
        printf '%-24s %11s kB %11s kB %10s %12s\n' "${names[i]}" "$r0" "$r1" "$growth" "$f0/$f1"
    done
    echo "watch: $((end_deliveries - start_deliveries)) deliveries for $((end_swaps - start_swaps)) tag swaps" \
        "in the measured time ($end_deliveries in all), $(wc -l <"$wdir/watch.err") lines on standard error," \
        "exit status $watch_status after SIGINT"
    echo "wine: $((end_rounds - start_rounds)) rounds of CreateObject + ReadPageOnce + release in the" \
        "measured time ($total_rounds in all, $wine_failures failed), run.sh exit status $wine_status"
    if [[ $((end_rounds - start_rounds)) -gt 0 ]]; then
        echo "wine: $((elapsed * 1000 / (end_rounds - start_rounds))) ms a round"
    fi
    wine_output | grep '^last failure' || true
} | tee "$work/summary.txt"
[[ $ok == 1 ]] || { echo "soak: FAILED (logs in $work)" >&2; exit 1; }
echo "soak: done (logs in $work)"
exit 0
}
