#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fixture clean-up of the installer tests: ends their simulator and their prefix's wineserver.
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
stop_sim
# -k ends only the wineserver of this prefix and the wine processes of its session.
wineserver -k 2>/dev/null || true
echo "installer clean-up done"
