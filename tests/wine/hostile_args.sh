#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Hostile arguments for every method of the control, in every position: the values a script
# passes (scripts/hostile.vbs, through cscript), then the variants only a compiled client makes
# (orva-hostile-variants.exe: references in a circle, null by-reference pointers, NaN, the
# infinities, numbers out of range). Both run against the simulator on COM1.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
require_build
require_win_program orva-hostile-variants.exe
require_sim
reset_sim

sim_args=("/simin:$(winpath "$SIM_IN")" "/simout:$(winpath "$SIM_OUT")" "/simlog:$(winpath "$SIM_LOG")")
out="$ORVA_WINE_RUN/hostile.vbs.$ORVA_WIDTH.out"
run_marked "$out" "hostile arguments done" "$WINE_LOADER" "$CSCRIPT" //nologo \
    "$(test_script "$(dirname "$0")/scripts/hostile.vbs")" "${sim_args[@]}" || true
cat "$out"
check "hostile.vbs ends well" "$run_problem" ""

out="$ORVA_WINE_RUN/orva-hostile-variants.exe.$ORVA_WIDTH.out"
run_marked "$out" "hostile variants done" "$WINE_LOADER" "$WIN_BIN/orva-hostile-variants.exe" ||
    true
cat "$out"
check "orva-hostile-variants.exe ends well" "$run_problem" ""
finish hostile_args "hostile arguments done"
