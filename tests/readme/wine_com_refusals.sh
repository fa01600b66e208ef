#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What scripts/wine-com.sh refuses before it touches a prefix: a port that is no COMn with n from
# 1 (wine rejects COM0), a link that is not an absolute path (wine resolves it from no folder of
# the user's), a wrong number of arguments (exit status 64 each), and a prefix that does not
# exist (1). The ports it points are tested by the wine harness, which points its own with it.
#   wine_com_refusals.sh WINE_COM_SH
set -uo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
script=$1
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT

# exit status | WINEPREFIX | arguments (words)
while IFS='|' read -r expected prefix args; do
    read -ra words <<<"$args"
    rc=0
    # No wine runs for any of them: a wine of its own that fails stands in for it.
    WINE=false WINEPREFIX="${prefix/EMPTY/$empty}" bash "$script" "${words[@]}" >/dev/null 2>&1 || rc=$?
    check "wine-com.sh ${args:-(no arguments)} with WINEPREFIX=$prefix" "$rc" "$expected"
done <<'EOF_CASES'
64|EMPTY|
64|EMPTY|COM1
64|EMPTY|COM1 /tmp/link extra
64|EMPTY|COM0 /tmp/link
64|EMPTY|COM01 /tmp/link
64|EMPTY|LPT1 /tmp/link
64|EMPTY|COM /tmp/link
64|EMPTY|COM1 link
64|EMPTY|COM1 ./link
1|EMPTY/none|COM1 /tmp/link
1|EMPTY/none|com2 /tmp/link
EOF_CASES
finish "wine-com refusals" "wine-com refusals done"
