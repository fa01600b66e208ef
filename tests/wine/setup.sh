#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fixture set-up of the wine tests: the private 64-bit prefix (created once, reused), one
# persistent wineserver for the whole run, the reader simulator behind COM1, and both controls
# registered side by side: the 32-bit one by the 32-bit regsvr32, the 64-bit one by the 64-bit
# regsvr32 (each build that is there).
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
require_any_build
[[ -x "${WINE_LOADER_OF[64]}" ]] ||
    fail "no 64-bit wine loader at ${WINE_LOADER_OF[64]}: the test prefix is a 64-bit one (install wine64)"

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

# COM1 and COM2 are pointed through the registry at fixed link paths (point_ports).
ports_value_set() {
    grep -qF "\"COM1\"=\"$COM1_LINK\"" "$WINEPREFIX/system.reg" 2>/dev/null &&
        grep -qF "\"COM2\"=\"$COM2_LINK\"" "$WINEPREFIX/system.reg" 2>/dev/null
}

# The stamp names the widths whose controls the prefix holds. A prefix is made again when it is
# a 32-bit one of a run before, or when it holds a control whose build is gone: no registration
# of a missing file stays in it.
stamp="$WINEPREFIX/.orva-prefix-ready"
widths=""
for width in 32 64; do
    [[ ! -f "${OCX_OF[$width]}" ]] || widths+=" $width"
done
fresh_prefix_needed() {
    [[ ! -f "$stamp" || "$(cat "$stamp")" != "controls:$widths" ]] ||
        ! grep -qx '#arch=win64' "$WINEPREFIX/system.reg" 2>/dev/null
}

if fresh_prefix_needed || ! ports_value_set; then
    if fresh_prefix_needed; then
        echo "creating the wine prefix $WINEPREFIX"
        make_prefix "$ORVA_WIDTH"
    fi
    point_ports "$ORVA_WIDTH" COM1 "$COM1_LINK" COM2 "$COM2_LINK"
    ports_value_set || fail "COM1 and COM2 are not registered in $WINEPREFIX/system.reg"
    echo "controls:$widths" >"$stamp"
fi

start_sim

# One wineserver for the run; the first wine process starts the session's services, which
# live on with it, so it gets no pipe of ours that they could hold open.
wineserver -p </dev/null >>"$WINE_LOG" 2>&1
wine cmd /c exit 0 </dev/null >>"$WINE_LOG" 2>&1 || fail "wine does not start (see $WINE_LOG)"
com1=$(readlink "$WINEPREFIX/dosdevices/com1" || true)
[[ "$com1" == "$COM1_LINK" ]] || fail "dosdevices/com1 points at '$com1', not at $COM1_LINK"

# Each control with the regsvr32 of its own width, into its own view of the registry.
for width in $widths; do
    regsvr32 "$width" || fail "${WIDTH_NAME_OF[$width]} regsvr32 /s ORVA_RFID.OCX failed with $? (see $WINE_LOG)"
    echo "registered ${OCX_OF[$width]} (${WIDTH_NAME_OF[$width]})"
done
echo "wine set-up ready in $ORVA_WINE_RUN"
