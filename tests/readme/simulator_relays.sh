#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's relays between orva-rfid-sim and a Windows machine ("The simulator from Windows"),
# run as they stand on the Linux side, with a Linux program in place of the Windows one:
#   null-modem  the relay to a serial port, whose cable is a pair of pseudo-terminals here;
#   tcp         the relay to a TCP port, and a client of it in place of the Windows driver.
# orva-rfid reads the simulator's identity at the far end of each (exit status 0).
#   simulator_relays.sh README.md ORVA_RFID ORVA_RFID_SIM WORK_DIR
set -uo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
readme=$1 tool=$2 sim=$3 work=$4
type -P socat >/dev/null || skip "no socat (scripts/install-deps.sh installs it)"
rm -rf "$work" && mkdir -p "$work"
pids=()
# shellcheck disable=SC2317  # run by the EXIT trap
stop_all() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
}
trap stop_all EXIT

# Waits until the path LINK is there.
wait_for() {  # LINK
    for _ in $(seq 50); do [[ -e "$1" ]] && return 0; sleep 0.1; done
    return 1
}

# Starts a relay in the background and waits until its link LINK is there.
start() {  # LINK COMMAND...
    local link=$1
    shift
    "$@" </dev/null >>"$work/socat.log" 2>&1 &
    pids+=($!)
    wait_for "$link" || { not_ok "no $link from: $* ($(cat "$work/socat.log"))"; return 1; }
}

"$sim" --link "$work/sim" </dev/null >"$work/sim.out" 2>&1 &
pids+=($!)
wait_for "$work/sim" || fail "the simulator made no link: $(cat "$work/sim.out")"

# The README's command of a relay, "socat /tmp/rfid-com1,... TARGET", its words one a line.
relay_of() {  # WHAT (a word of its target)
    # shellcheck disable=SC2016  # the backquotes are the README's code marks
    grep -o '`socat /tmp/rfid-com1[^`]*`' "$readme" | tr -d '`' | grep -F -- "$1" | head -n 1
}

# what | the README's word to find the relay by | its far end, where a Windows program would be
while IFS='|' read -r what word; do
    line=$(relay_of "$word")
    [[ -n "$line" ]] || { not_ok "the README gives no relay to $word"; continue; }
    read -ra relay <<<"${line//\/tmp\/rfid-com1/$work/sim}"
    far="$work/$what.far"
    case "$what" in
        null-modem)
            # The cable: two pseudo-terminals joined, the Linux end where the README has its port.
            start "$work/$what.near" socat "PTY,link=$work/$what.near,raw,echo=0" "PTY,link=$far,raw,echo=0" ||
                continue
            relay=("${relay[@]//\/dev\/ttyUSB0/$work/$what.near}")
            start "$far" "${relay[@]}" || continue
            ;;
        tcp)
            port=$((20000 + RANDOM % 20000))
            relay=("${relay[@]//7000/$port}")
            "${relay[@]}" </dev/null >>"$work/socat.log" 2>&1 &
            pids+=($!)
            sleep 0.5
            start "$far" socat "PTY,link=$far,raw,echo=0" "TCP:127.0.0.1:$port" || continue
            ;;
    esac
    echo "$what: ${relay[*]}"
    rc=0
    out=$("$tool" -p "$far" version 2>&1) || rc=$?
    check "$what: orva-rfid at the far end reads the reader's version ($(tr '\n' ' ' <<<"$out"))" "$rc" 0
done <<'EOF_RELAYS'
null-modem|/dev/ttyUSB0
tcp|TCP-LISTEN
EOF_RELAYS
finish "simulator relays" "simulator relays done"
