#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Both controls in the one 64-bit prefix, as the set-up fixture registered them: the registry's
# 32-bit and 64-bit views each name their own control's file, a 64-bit and a 32-bit script read
# the same simulated reader one after the other (what one writes the other reads), and each width
# works on while the other is unregistered - and cannot create the other width's control.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
require_build 32
require_build 64
require_sim
reset_sim

script=$(test_script "$(dirname "$0")/scripts/side_by_side.vbs")
control="HKCR\\CLSID\\$(known ORVA_RFID_CLSID_CONTROL)"
page_class="HKCR\\CLSID\\$(known ORVA_RFID_CLSID_PROPPAGE)"
[[ "$control" != "HKCR\\CLSID\\" ]] || fail "no control CLSID in $GUIDS_H"

# The in-process server of KEY in VIEW (32 or 64), as the reg of WIDTH reads it.
server() {  # WIDTH KEY VIEW
    reg_value "$1" "$2\\InprocServer32" '(Default)' "/reg:$3" || true
}

# Both controls registered again when this stops half-way: the tests after this one need them.
restored=no
trap '[[ $restored == yes ]] || { regsvr32 32 || true; regsvr32 64 || true; }' EXIT

# Runs the step script through the cscript of WIDTH; prints its output without the marker.
step() {  # WIDTH ARGS...
    local width="$1" out="$ORVA_WINE_RUN/side_by_side.$1.out"
    shift
    run_marked "$out" "side by side done" "${WINE_LOADER_OF[$width]}" "${CSCRIPT_OF[$width]}" \
        //nologo "$script" "$@" || echo "step failed: $run_problem"
    sed '/^$/d' "$out" | sed 's/^/    /' >&2
    sed '/^$/d' "$out" | sed '$d'
}

host() { echo "script host: ${ARCH_OF[$1]}"; }

# ---- each view names its own control's file, whichever width's reg reads it ----
for reader in 32 64; do
    for view in 32 64; do
        file=$(winpath "${OCX_OF[$view]}")
        check "$reader-bit reg, /reg:$view: the control's InprocServer32" \
            "$(server "$reader" "$control" "$view")" "$file"
        check "$reader-bit reg, /reg:$view: the property page's InprocServer32" \
            "$(server "$reader" "$page_class" "$view")" "$file"
    done
done

# ---- one reader, both widths: what the one writes, the other reads ----
data64=$(page_data)
data32=$(page_data)
check "64-bit script writes page 12" "$(step 64 /page:12 "/write:$data64")" \
    "$(host 64)"$'\n'"page 12 written"$'\n'"page 12: $data64"
check "32-bit script reads page 12 after it" "$(step 32 /page:12)" "$(host 32)"$'\n'"page 12: $data64"
check "32-bit script writes page 13" "$(step 32 /page:13 "/write:$data32")" \
    "$(host 32)"$'\n'"page 13 written"$'\n'"page 13: $data32"
check "64-bit script reads page 13 after it" "$(step 64 /page:13)" "$(host 64)"$'\n'"page 13: $data32"

# ---- each width alone: the other one unregistered ----
for gone in 32 64; do
    stays=$((96 - gone))
    regsvr32 "$gone" /u || check "$gone-bit regsvr32 /u /s" "failed" "exit 0"
    check "$gone-bit control unregistered: the $stays-bit script reads on" "$(step "$stays" /page:12)" \
        "$(host "$stays")"$'\n'"page 12: $data64"
    check "$gone-bit control unregistered: a $gone-bit script cannot create the $stays-bit one" \
        "$(step "$gone" /absent)" "$(host "$gone")"$'\n'"no control for this width"
    regsvr32 "$gone" || check "$gone-bit regsvr32 /s" "failed" "exit 0"
done
restored=yes

finish "side by side"
