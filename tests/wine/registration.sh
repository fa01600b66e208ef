#!/usr/bin/env bash
# Self-registration of ORVA_RFID.OCX of the test's width: what its regsvr32 writes into its view
# of the registry, that regsvr32 /u removes exactly that, and that registering again restores it.
# The set-up fixture has registered the control of each width that is built; while the one of the
# other width is registered, it keeps its own keys and the keys both share (ProgID, type library)
# when this one goes.
source "$(dirname "$0")/lib.sh"
require_ocx

PROGID="ORVARFID.ORVARFIDCtrl.1"
ocx_win=$(winpath "$OCX")
# The identities come from the control's one source of them (known, lib.sh).
[[ -f "$GUIDS_H" ]] || fail "no $GUIDS_H"

# LOADER KEY [ARGS...]: reg query of the loader's width, in that width's view, CR removed; fails
# when the key is absent.
reg_query_with() {
    local loader="$1"
    shift
    "$loader" reg query "$@" </dev/null 2>>"$WINE_LOG" | tr -d '\r'
    return "${PIPESTATUS[0]}"
}
reg_query() { reg_query_with "$WINE_LOADER" "$@"; }  # KEY [ARGS...], in this width's view

# Names of the direct subkeys of KEY, sorted, as the reg of LOADER sees them.
subkeys_with() {  # LOADER KEY
    reg_query_with "$1" "$2" | grep -i "^$(printf '%s' "$2" | sed 's/\\/\\\\/g')\\\\" | sort
}

# The value NAME ("(Default)" or a named one) of KEY within a tree printed by reg query /s.
value_in() {
    local tree="$1" key="$2" name="$3"
    # Through the environment: awk -v would read the backslashes as escapes.
    KEY="$key" NAME="$name" awk '
        BEGIN { key = ENVIRON["KEY"]; name = ENVIRON["NAME"] }
        /^HKEY_/ { inkey = (toupper($0) == toupper(key)); next }
        inkey && index($0, "    " name "    ") == 1 {
            rest = substr($0, length(name) + 9)
            sub(/^REG_[A-Z_]+    /, "", rest); sub(/^REG_[A-Z_]+$/, "", rest)
            print rest; found = 1; exit
        }
        END { if (!found) exit 1 }' <<<"$tree"
}

check_absent() {  # WHAT KEY
    if reg_query "$2" >/dev/null; then
        echo "FAIL: $1: $2 is still there"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

snapshot_with() {  # LOADER: the subkeys that registration may add, as that width sees them
    subkeys_with "$1" 'HKEY_CLASSES_ROOT'
    subkeys_with "$1" 'HKEY_CLASSES_ROOT\CLSID'
    subkeys_with "$1" 'HKEY_CLASSES_ROOT\TypeLib'
}
snapshot() { snapshot_with "$WINE_LOADER"; }  # as this width sees them

# The control of the other width, when the fixture registered it: its file, view, regsvr32 and
# the type library's subkey of each width.
if [[ "$ORVA_WIDTH" == 64 ]]; then
    other=32 other_ocx="$OCX32" other_loader="$WINE32" other_regsvr32="$REGSVR32_32"
else
    other=64 other_ocx="$OCX64" other_loader="$WINE64" other_regsvr32="$REGSVR32_64"
fi
other_ocx_win=$(winpath "$other_ocx")
own_platform="win$ORVA_WIDTH" other_platform="win$other"
other_registered=false
[[ -f "$other_ocx" ]] && other_registered=true
# As the other width's programs see the registry: its own view of the classes, and the keys both
# views share.
other_query() { reg_query_with "$other_loader" "$@"; }
other_regsvr32() { "$other_loader" "$other_regsvr32" "$@" </dev/null >>"$WINE_LOG" 2>&1; }

# ---- registered (by the fixture) ----
clsid=$(value_in "$(reg_query "HKCR\\$PROGID\\CLSID" /s)" "HKEY_CLASSES_ROOT\\$PROGID\\CLSID" '(Default)') ||
    fail "the ProgID $PROGID has no CLSID: the OCX is not registered"
echo "control CLSID $clsid"
check "the ProgID names the control's CLSID" "$clsid" "$(known ORVA_RFID_CLSID_CONTROL)"
K="HKEY_CLASSES_ROOT\\CLSID\\$clsid"
tree=$(reg_query "$K" /s) || fail "$K is missing"
libid=$(value_in "$tree" "$K\\TypeLib" '(Default)') || libid=""
before=$(snapshot)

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
ttree=$(reg_query "$T" /s) || ttree=""
check "TypeLib\\{lib}\\1.0" "$(value_in "$ttree" "$T\\1.0" '(Default)')" "ORVA_RFID ActiveX-Steuerelement-Modul"
check "TypeLib\\{lib}\\1.0\\0\\$own_platform" "$(value_in "$ttree" "$T\\1.0\\0\\$own_platform" '(Default)')" "$ocx_win"
flags=$(value_in "$ttree" "$T\\1.0\\FLAGS" '(Default)') || flags=0
check "TypeLib\\{lib}\\1.0\\FLAGS has LIBFLAG_FCONTROL" "$((flags & 2))" 2

# The other width's registration, side by side with this one: in its own view, its own file.
other_state() {  # the other control's class path, its ProgID's class, its type library path
    local server progid_clsid path
    server=$(value_in "$(other_query "$K\\InprocServer32")" "$K\\InprocServer32" '(Default)') ||
        server="<missing>"
    progid_clsid=$(value_in "$(other_query "HKCR\\$PROGID\\CLSID")" "HKEY_CLASSES_ROOT\\$PROGID\\CLSID" \
        '(Default)') || progid_clsid="<missing>"
    path=$(value_in "$(other_query "$T\\1.0\\0\\$other_platform")" "$T\\1.0\\0\\$other_platform" \
        '(Default)') || path="<missing>"
    echo "$server|$progid_clsid|$path"
}
if $other_registered; then
    other_before=$(snapshot_with "$other_loader")
    check "the $other-bit control, registered beside it, in the $other-bit view" "$(other_state)" \
        "$other_ocx_win|$clsid|$other_ocx_win"
fi

# ---- unregistered ----
rc=0
wine "$REGSVR32" /u /s "$ocx_win" </dev/null >>"$WINE_LOG" 2>&1 || rc=$?
check "regsvr32 /u /s exit code" "$rc" 0
if $other_registered; then
    # The other width stays registered: its class, the shared ProgID and its type library path;
    # of this width's registration nothing is left.
    check "the $other-bit control stays registered" "$(other_state)" "$other_ocx_win|$clsid|$other_ocx_win"
    check_absent "control class gone from the $ORVA_WIDTH-bit view" "$K"
    check_absent "the $own_platform path of the type library gone" "$T\\1.0\\0\\$own_platform"
    check "the ProgID stays for the $other-bit control" \
        "$(value_in "$(reg_query "HKCR\\$PROGID\\CLSID")" "HKEY_CLASSES_ROOT\\$PROGID\\CLSID" '(Default)')" \
        "$clsid"
    # Then the other one too: what remains is what neither control wrote.
    rc=0
    other_regsvr32 /u /s "$other_ocx_win" || rc=$?
    check "the $other-bit regsvr32 /u /s exit code" "$rc" 0
fi
after=$(snapshot)
removed=$(comm -23 <(sort <<<"$before") <(sort <<<"$after"))
added=$(comm -13 <(sort <<<"$before") <(sort <<<"$after"))
check "unregistration adds no key" "$added" ""
removed_clsids=$(grep -i '^HKEY_CLASSES_ROOT\\CLSID\\' <<<"$removed" || true)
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
wine "$REGSVR32" /s "$ocx_win" </dev/null >>"$WINE_LOG" 2>&1 || rc=$?
check "regsvr32 /s exit code" "$rc" 0
if $other_registered; then
    rc=0
    other_regsvr32 /s "$other_ocx_win" || rc=$?
    check "the $other-bit regsvr32 /s exit code" "$rc" 0
fi
same_keys() {  # WHAT BEFORE AGAIN
    if [[ "$3" == "$2" ]]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: other keys:"
        diff <(echo "$2") <(echo "$3") || true
        failures=$((failures + 1))
    fi
}
again=$(snapshot)
same_keys "registering again restores the same keys" "$before" "$again"
if $other_registered; then
    same_keys "registering again restores the same keys in the $other-bit view" "$other_before" \
        "$(snapshot_with "$other_loader")"
    check "the $other-bit control registered again" "$(other_state)" "$other_ocx_win|$clsid|$other_ocx_win"
fi
check "the other class removed is the property page" "$page" "$(known ORVA_RFID_CLSID_PROPPAGE)"
if [[ -n "$page" ]]; then
    P="HKEY_CLASSES_ROOT\\CLSID\\$page"
    ptree=$(reg_query "$P" /s) || ptree=""
    echo "property page CLSID $page"
    check "CLSID\\{page}" "$(value_in "$ptree" "$P" '(Default)')" "Velmar RFID Property Page"
    check "CLSID\\{page}\\InprocServer32" "$(value_in "$ptree" "$P\\InprocServer32" '(Default)')" "$ocx_win"
fi

finish registration
