#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fixture clean-up of the wine tests: ends the simulator and this prefix's wineserver.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

stop_sim
# -k ends only the wineserver of $WINEPREFIX and the wine processes of its session.
wineserver -k 2>/dev/null || true
[[ "${1:-}" == --keep-owner ]] || rm -f "$RUN_OWNER"
# What a run may have left is gone either way; without either Windows build there was no run.
require_any_build
echo "wine clean-up done"
