#!/usr/bin/env bash
# Self-registration of ORVA_RFID.OCX: what regsvr32 writes, that regsvr32 /u removes exactly
# that, and that registering again restores it. The set-up fixture has registered the OCX.
source "$(dirname "$0")/lib.sh"
require_ocx

PROGID="ORVARFID.ORVARFIDCtrl.1"
ocx_win=$(winpath "$OCX")
# The identities, from the control's one source of them.
guids_h="$(dirname "$0")/../../control/win32/ORVA_RFID_guids.h"
known() { sed -n "s/^#define $1 \\([0-9A-Fa-f-]*\\).*/{\\1}/p" "$guids_h"; }
[[ -f "$guids_h" ]] || fail "no $guids_h"
failures=0

reg_query() {  # KEY [ARGS...]: wine's reg query, CR removed; fails when the key is absent
    wine reg query "$@" </dev/null 2>>"$WINE_LOG" | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

# Names of the direct subkeys of KEY, sorted.
subkeys() {
    reg_query "$1" | grep -i "^$(printf '%s' "$1" | sed 's/\\/\\\\/g')\\\\" | sort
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


check() {  # WHAT ACTUAL EXPECTED
    if [[ "${2,,}" == "${3,,}" ]]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: got '$2', expected '$3'"
        failures=$((failures + 1))
    fi
}

check_absent() {  # WHAT KEY
    if reg_query "$2" >/dev/null; then
        echo "FAIL: $1: $2 is still there"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

snapshot() {  # the subkeys that registration may add
    subkeys 'HKEY_CLASSES_ROOT'
    subkeys 'HKEY_CLASSES_ROOT\CLSID'
    subkeys 'HKEY_CLASSES_ROOT\TypeLib'
}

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
check "TypeLib\\{lib}\\1.0\\0\\win32" "$(value_in "$ttree" "$T\\1.0\\0\\win32" '(Default)')" "$ocx_win"
flags=$(value_in "$ttree" "$T\\1.0\\FLAGS" '(Default)') || flags=0
check "TypeLib\\{lib}\\1.0\\FLAGS has LIBFLAG_FCONTROL" "$((flags & 2))" 2

# ---- unregistered ----
rc=0
wine regsvr32 /u /s "$ocx_win" </dev/null >>"$WINE_LOG" 2>&1 || rc=$?
check "regsvr32 /u /s exit code" "$rc" 0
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
wine regsvr32 /s "$ocx_win" </dev/null >>"$WINE_LOG" 2>&1 || rc=$?
check "regsvr32 /s exit code" "$rc" 0
again=$(snapshot)
if [[ "$again" == "$before" ]]; then
    echo "ok: registering again restores the same keys"
else
    echo "FAIL: registering again gives other keys:"
    diff <(echo "$before") <(echo "$again") || true
    failures=$((failures + 1))
fi
check "the other class removed is the property page" "$page" "$(known ORVA_RFID_CLSID_PROPPAGE)"
if [[ -n "$page" ]]; then
    P="HKEY_CLASSES_ROOT\\CLSID\\$page"
    ptree=$(reg_query "$P" /s) || ptree=""
    echo "property page CLSID $page"
    check "CLSID\\{page}" "$(value_in "$ptree" "$P" '(Default)')" "Velmar RFID Property Page"
    check "CLSID\\{page}\\InprocServer32" "$(value_in "$ptree" "$P\\InprocServer32" '(Default)')" "$ocx_win"
fi

echo "registration: $failures failed"
[[ $failures -eq 0 ]]
