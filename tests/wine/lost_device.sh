#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A reader whose device vanishes in the middle of a reply (the simulator's hangup fault): the
# control sees the device lost at once, as on Linux, both with a time limit and without one.
# Each case gets a simulator of its own on COM2, so that the run's simulator on COM1 stays.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
require_build
require_sim

script=$(test_script "$(dirname "$0")/scripts/lost_device.vbs")
sim_log="$ORVA_WINE_RUN/lost_device.sim.log"
out="$ORVA_WINE_RUN/lost_device.$ORVA_WIDTH.out"
# Far beyond what a call that sees the loss takes, and far below "never": a call that waits on a
# vanished device is ended here and fails the test.
call_limit=60
trap stop_com2_sim EXIT

# The time limits of ReadPageWait: 20 s, and none at all.
for limit in 20 0; do
    start_com2_sim "$sim_log" --fault hangup
    run_marked "$out" "lost device done" timeout -k 5 "$call_limit" "$WINE_LOADER" "$CSCRIPT" \
        //nologo "$script" /port:2 "/timeout:$limit" || true
    cat "$out"
    [[ $run_rc -ne 124 && $run_rc -ne 137 ]] ||
        fail "ReadPageWait(2, 5, s, $limit) on a vanished device did not return within $call_limit s"
    [[ -z "$run_problem" ]] || fail "lost_device.vbs /timeout:$limit $run_problem"
    grep -q "hangup: device closed" "$sim_log" ||
        fail "the simulator on COM2 never hung up (its log: $(cat "$sim_log"))"
    stop_com2_sim
done
echo "lost device check done"
