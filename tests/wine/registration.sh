#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Self-registration of ORVA_RFID.OCX of the test's width: what its regsvr32 writes into its view
# of the registry, that regsvr32 /u removes exactly that, and that registering again restores it.
# The set-up fixture has registered the control of each width that is built; while the one of the
# other width is registered, it keeps its own keys and the keys both share (ProgID, type library)
# when this one goes.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
require_build

ocx_win=$(winpath "$OCX")
# The identities come from the control's one source of them (known, lib.sh).
[[ -f "$GUIDS_H" ]] || fail "no $GUIDS_H"

check_absent() {  # WHAT KEY: KEY is not in this width's view
    if reg_query "$ORVA_WIDTH" "$2" >/dev/null; then
        not_ok "$1: $2 is still there"
    else
        ok "$1"
    fi
}

# The keys of a snapshot (lib.sh) of WIDTH that are in BEFORE and not in AFTER, without the
# width in front.
keys_gone() {  # WIDTH BEFORE AFTER
    comm -23 <(sort <<<"$2") <(sort <<<"$3") | sed "s/^$1: //"
}

# The control of the other width, when the fixture registered it: its file and the type
# library's subkey of each width.
other=$OTHER_WIDTH
other_ocx_win=$(winpath "${OCX_OF[$other]}")
own_platform=${PLATFORM_OF[$ORVA_WIDTH]} other_platform=${PLATFORM_OF[$other]}
other_registered=false
[[ -f "${OCX_OF[$other]}" ]] && other_registered=true

# ---- registered (by the fixture) ----
clsid=$(reg_value "$ORVA_WIDTH" "HKCR\\$PROGID\\CLSID" '(Default)') ||
    fail "the ProgID $PROGID has no CLSID: the OCX is not registered"
echo "control CLSID $clsid"
check "the ProgID names the control's CLSID" "$clsid" "$(known ORVA_RFID_CLSID_CONTROL)"
K="HKEY_CLASSES_ROOT\\CLSID\\$clsid"
tree=$(reg_query "$ORVA_WIDTH" "$K" /s) || fail "$K is missing"
libid=$(value_in "$tree" "$K\\TypeLib" '(Default)') || libid=""
before=$(snapshot "$ORVA_WIDTH")

# key, value name, expected value
while IFS='|' read -r key name expected; do
    actual=$(value_in "$tree" "$K$key" "$name") || actual="<missing>"
    check "CLSID\\{control}$key $name" "$actual" "$expected"
done <<EOF
|(Default)|Velmar RFID Control
\\InprocServer32|(Default)|$ocx_win
\\InprocServer32|ThreadingModel|Apartment
\\ProgID|(Default)|$PROGID
\\ToolboxBitmap32|(Default)|$ocx_win, 1
\\MiscStatus\\1|(Default)|132497
\\Version|(Default)|1.0
EOF
check "CLSID\\{control}\\Control exists" "$(grep -ciFx "$K\\Control" <<<"$tree")" 1
check "CLSID\\{control}\\TypeLib" "$libid" "$(known ORVA_RFID_LIBID)"

T="HKEY_CLASSES_ROOT\\TypeLib\\$libid"
ttree=$(reg_query "$ORVA_WIDTH" "$T" /s) || ttree=""
check "TypeLib\\{lib}\\1.0" "$(value_in "$ttree" "$T\\1.0" '(Default)')" "ORVA_RFID ActiveX-Steuerelement-Modul"
check "TypeLib\\{lib}\\1.0\\0\\$own_platform" "$(value_in "$ttree" "$T\\1.0\\0\\$own_platform" '(Default)')" "$ocx_win"
flags=$(value_in "$ttree" "$T\\1.0\\FLAGS" '(Default)') || flags=0
check "TypeLib\\{lib}\\1.0\\FLAGS has LIBFLAG_FCONTROL" "$((flags & 2))" 2

# The other width's registration, side by side with this one: in its own view, its own file.
other_state() {  # the other control's class path, its ProgID's class, its type library path
    local server progid_clsid path
    server=$(reg_value "$other" "$K\\InprocServer32" '(Default)') || server="<missing>"
    progid_clsid=$(reg_value "$other" "HKCR\\$PROGID\\CLSID" '(Default)') || progid_clsid="<missing>"
    path=$(reg_value "$other" "$T\\1.0\\0\\$other_platform" '(Default)') || path="<missing>"
    echo "$server|$progid_clsid|$path"
}
if $other_registered; then
    other_before=$(snapshot "$other")
    check "the $other-bit control, registered beside it, in the $other-bit view" "$(other_state)" \
        "$other_ocx_win|$clsid|$other_ocx_win"
fi

# ---- unregistered ----
rc=0
regsvr32 "$ORVA_WIDTH" /u || rc=$?
check "regsvr32 /u /s exit code" "$rc" 0
if $other_registered; then
    # The other width stays registered: its class, the shared ProgID and its type library path;
    # of this width's registration nothing is left.
    check "the $other-bit control stays registered" "$(other_state)" "$other_ocx_win|$clsid|$other_ocx_win"
    check_absent "control class gone from the $ORVA_WIDTH-bit view" "$K"
    check_absent "the $own_platform path of the type library gone" "$T\\1.0\\0\\$own_platform"
    check "the ProgID stays for the $other-bit control" \
        "$(reg_value "$ORVA_WIDTH" "HKCR\\$PROGID\\CLSID" '(Default)')" \
        "$clsid"
    # Then the other one too: what remains is what neither control wrote.
    rc=0
    regsvr32 "$other" /u || rc=$?
    check "the $other-bit regsvr32 /u /s exit code" "$rc" 0
fi
after=$(snapshot "$ORVA_WIDTH")
removed=$(keys_gone "$ORVA_WIDTH" "$before" "$after")
added=$(keys_gone "$ORVA_WIDTH" "$after" "$before")
check "unregistration adds no key" "$added" ""
removed_clsids=$(grep -i "^HKEY_CLASSES_ROOT\\\\CLSID\\\\" <<<"$removed" || true)
page=$(grep -viF "$K" <<<"$removed_clsids" | sed 's/.*\\//' || true)
check "unregistration removes two classes, the control's among them" \
    "$(wc -l <<<"$removed_clsids") $(grep -ciF "$K" <<<"$removed_clsids")" "2 1"
check "unregistration removes the ProgID, not a property page ProgID" \
    "$(grep -i '^HKEY_CLASSES_ROOT\\[^\\]*$' <<<"$removed")" "HKEY_CLASSES_ROOT\\$PROGID"
check "unregistration removes the type library" "$(grep -i 'TypeLib' <<<"$removed")" "$T"
check_absent "control class gone" "$K"
check_absent "ProgID gone" "HKCR\\$PROGID"
check_absent "type library gone" "$T"

# ---- registered again ----
rc=0
regsvr32 "$ORVA_WIDTH" || rc=$?
check "regsvr32 /s exit code" "$rc" 0
if $other_registered; then
    rc=0
    regsvr32 "$other" || rc=$?
    check "the $other-bit regsvr32 /s exit code" "$rc" 0
fi
check "registering again restores the same keys" "$(snapshot "$ORVA_WIDTH")" "$before"
if $other_registered; then
    check "registering again restores the same keys in the $other-bit view" "$(snapshot "$other")" \
        "$other_before"
    check "the $other-bit control registered again" "$(other_state)" "$other_ocx_win|$clsid|$other_ocx_win"
fi
check "the other class removed is the property page" "$page" "$(known ORVA_RFID_CLSID_PROPPAGE)"
if [[ -n "$page" ]]; then
    P="HKEY_CLASSES_ROOT\\CLSID\\$page"
    ptree=$(reg_query "$ORVA_WIDTH" "$P" /s) || ptree=""
    echo "property page CLSID $page"
    check "CLSID\\{page}" "$(value_in "$ptree" "$P" '(Default)')" "Velmar RFID Property Page"
    check "CLSID\\{page}\\InprocServer32" "$(value_in "$ptree" "$P\\InprocServer32" '(Default)')" "$ocx_win"
fi

finish registration
