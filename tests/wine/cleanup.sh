#!/usr/bin/env bash
# Fixture clean-up of the wine tests: ends the simulator and this prefix's wineserver.
source "$(dirname "$0")/lib.sh"

if [[ -f "$SIM_PID" ]]; then
    pid=$(cat "$SIM_PID")
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$SIM_PID"
fi
rm -f "$SIM_IN"
# -k ends only the wineserver of $WINEPREFIX and the wine processes of its session.
wineserver -k 2>/dev/null || true
[[ "${1:-}" == --keep-owner ]] || rm -f "$RUN_OWNER"
# What a run may have left is gone either way; without either Windows build there was no run.
require_any_ocx
echo "wine clean-up done"
