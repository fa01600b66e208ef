#!/usr/bin/env bash
# Fixture set-up of the wine tests: the private prefix (created once, reused), one persistent
# wineserver for the whole run, the reader simulator behind COM1, and the OCX registered.
source "$(dirname "$0")/lib.sh"
require_ocx

# One run at a time per build tree, also across ctest invocations: the run's ctest is recorded
# as the owner; a new run waits while an owner is alive and takes over from a dead one.
exec 9>"$RUN_LOCK"
flock -w 60 9 || fail "another wine set-up of this build tree does not finish"
me=$(ps -o ppid= -p "$PPID" | tr -d ' ')  # bash <- cmake -E env <- ctest
echo "run of process $me ($(ps -o comm= -p "$me"))"
for _ in $(seq 170); do
    owner=$(cat "$RUN_OWNER" 2>/dev/null || true)
    [[ -z "$owner" || "$owner" == "$me" ]] || ! kill -0 "$owner" 2>/dev/null && break
    sleep 1
done
owner=$(cat "$RUN_OWNER" 2>/dev/null || true)
[[ -z "$owner" || "$owner" == "$me" ]] || ! kill -0 "$owner" 2>/dev/null ||
    fail "another wine test run (process $owner) uses $ORVA_WINE_RUN"
echo "$me" >"$RUN_OWNER"
exec 9>&-

# Stop what a previous, interrupted run may have left.
"$(dirname "$0")/cleanup.sh" --keep-owner >/dev/null 2>&1 || true
: >"$WINE_LOG"

# COM1 is pointed through the registry at a fixed link path. Wine's mount manager reads the
# value when a session starts, so it is written while no session runs.
ports_value_set() {
    grep -qF "\"COM1\"=\"$COM1_LINK\"" "$WINEPREFIX/system.reg" 2>/dev/null
}

stamp="$WINEPREFIX/.orva-prefix-ready"
if [[ ! -f "$stamp" ]] || ! ports_value_set; then
    if [[ ! -f "$stamp" ]]; then
        echo "creating the wine prefix $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        wineboot -i </dev/null >>"$WINE_LOG" 2>&1 || fail "wineboot -i failed (see $WINE_LOG)"
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
            </dev/null >>"$WINE_LOG" 2>&1 || fail "could not select the null graphics driver"
    fi
    wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$COM1_LINK" /f \
        </dev/null >>"$WINE_LOG" 2>&1 || fail "could not point COM1 at $COM1_LINK"
    wineserver -w
    ports_value_set || fail "COM1 is not registered in $WINEPREFIX/system.reg"
    touch "$stamp"
fi

# The simulator: its control lines come from a fifo that it holds open for reading and
# writing, so that the end of one writer never ends its input.
rm -f "$SIM_IN" "$COM1_LINK"
mkfifo "$SIM_IN"
: >"$SIM_LOG"
"$ORVA_SIM" --link "$COM1_LINK" --log "$SIM_LOG" --version-line "$SIM_VERSION_LINE" \
    <>"$SIM_IN" >"$SIM_OUT" 2>&1 &
echo $! >"$SIM_PID"
for _ in $(seq 50); do
    [[ -L "$COM1_LINK" ]] && break
    sim_running || fail "the simulator ended at once: $(cat "$SIM_OUT")"
    sleep 0.1
done
[[ -L "$COM1_LINK" ]] || fail "the simulator made no link at $COM1_LINK"
echo "simulator: $(head -n 1 "$SIM_OUT")"

# One wineserver for the run; the first wine process starts the session's services, which
# live on with it, so it gets no pipe of ours that they could hold open.
wineserver -p </dev/null >>"$WINE_LOG" 2>&1
wine cmd /c exit 0 </dev/null >>"$WINE_LOG" 2>&1 || fail "wine does not start (see $WINE_LOG)"
com1=$(readlink "$WINEPREFIX/dosdevices/com1" || true)
[[ "$com1" == "$COM1_LINK" ]] || fail "dosdevices/com1 points at '$com1', not at $COM1_LINK"

wine regsvr32 /s "$(winpath "$OCX")" </dev/null >>"$WINE_LOG" 2>&1 ||
    fail "regsvr32 /s ORVA_RFID.OCX failed with $? (see $WINE_LOG)"
echo "registered $OCX"
echo "wine set-up ready in $ORVA_WINE_RUN"
