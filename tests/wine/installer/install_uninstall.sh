#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer in the fresh 64-bit prefix, silently: what it installs where (the reference and
# its Start-menu entries among it), the uninstall entry, both controls registered in their own
# views from their own files, a script of each width reading the simulated reader through them;
# then the silent uninstallation through the entry's QuietUninstallString, which leaves the
# prefix (Program Files, the Start menu, the registry) as fresh as it was.
# shellcheck source=tests/wine/installer/lib.sh
source "$(dirname "$0")/lib.sh"
require_installer_builds
require_sim
require_clean

rc=0
install || rc=$?
check_rc "silent installation" "$rc" 0
[[ $rc -eq 0 ]] || fail "the installation failed; its messages: $WINE_LOG"

# ---- the files: each control of its width, the tool of the system's width, the readme with
# Windows line ends ----
sed 's/$/\r/' "$ORVA_SOURCE_DIR/installer/README.txt" >"$ORVA_WINE_RUN/README.txt"
# path in the prefix | the file it must be
check_same_files <<EOF
$DIR32/ORVA_RFID.OCX|${OCX_OF[32]}
$DIR64/ORVA_RFID.OCX|${OCX_OF[64]}
$DIR64/orva-rfid.exe|$ORVA_WIN_BIN64/orva-rfid.exe
$DIR64/README.txt|$ORVA_WINE_RUN/README.txt
EOF
# Every sample of Windows hosts (not the build's CMakeLists.txt, not the Linux program), and the
# result-code constants of the build beside each language's samples: installed path|source.
{
    (cd "$ORVA_SOURCE_DIR/samples" && find . -type f ! -path ./CMakeLists.txt ! -path './linux/*') |
        sed "s|^\./\(.*\)|\1\|$ORVA_SOURCE_DIR/samples/\1|"
    for constants in vbscript/OrvaRfidCodes.vbs vba/OrvaRfidCodes.bas csharp/OrvaRfidCodes.cs \
        cpp/orva_rfid_codes.h; do
        echo "$constants|$WINDOWS_TREE/sdk/${constants#*/}"
    done
} | sort -t'|' -k1,1 >"$ORVA_WINE_RUN/samples.want"
(cd "$DIR64/samples" && find . -type f | sed 's|^\./||' | sort) >"$ORVA_WINE_RUN/samples.got" || true
check "the samples and constants installed" "$(cat "$ORVA_WINE_RUN/samples.got")" \
    "$(cut -d'|' -f1 "$ORVA_WINE_RUN/samples.want")"
differing=""
while IFS='|' read -r sample source; do
    cmp -s "$source" "$DIR64/samples/$sample" || differing+=" $sample"
done <"$ORVA_WINE_RUN/samples.want"
check "the installed samples and constants are the build's" "$differing" ""

# ---- the reference: every page of the build, among them the index and one for each method ----
(cd "$WINDOWS_TREE/reference-html" && find . -type f | sort) >"$ORVA_WINE_RUN/docs.want"
(cd "$DIR64/docs" && find . -type f | sort) >"$ORVA_WINE_RUN/docs.got" || true
check "the reference's pages installed" "$(cat "$ORVA_WINE_RUN/docs.got")" "$(cat "$ORVA_WINE_RUN/docs.want")"
differing=""
while read -r page; do
    cmp -s "$WINDOWS_TREE/reference-html/$page" "$DIR64/docs/$page" || differing+=" $page"
done <"$ORVA_WINE_RUN/docs.want"
check "the installed pages are the build's" "$differing" ""
# The methods of the control's one table of them.
methods=$(sed -n 's/^ *[MO](\([A-Za-z]*\), (\{0,1\}-\{0,1\}[0-9].*/\1/p' \
    "$ORVA_SOURCE_DIR/control/dispatch_methods.h")
[[ $(wc -w <<<"$methods") -gt 0 ]] || fail "no methods read from control/dispatch_methods.h"
missing=""
for page in index $methods; do
    [[ -s "$DIR64/docs/$page.html" ]] || missing+=" $page.html"
done
check "the index and a page of each method in docs" "$missing" ""

# ---- the Start-menu entries of all users, each naming what it opens ----
# entry|the path it opens
while IFS='|' read -r entry target; do
    link="$MENU_DIR/$entry.lnk"
    if [[ ! -f "$link" ]]; then
        not_ok "no Start-menu entry $entry"
    elif grep -aqiF "$target" "$link"; then
        ok "Start-menu entry $entry opens $target"
    else
        not_ok "Start-menu entry $entry does not name $target: $(strings "$link" | tr '\n' ' ')"
    fi
done <<LINKS
ORVA RFID Reference|$REFERENCE_INDEX_WIN
ORVA RFID Samples|$DIR64_WIN\\samples
LINKS
check "the Start-menu folder holds the two entries" \
    "$(cd "$MENU_DIR" 2>/dev/null && find . -type f | sort | tr '\n' ' ')" \
    "./ORVA RFID Reference.lnk ./ORVA RFID Samples.lnk "
check "files in the 32-bit folder" "$(cd "$DIR32" && find . | sort | tr '\n' ' ')" ". ./ORVA_RFID.OCX "
if [[ -f "$DIR64/uninstall.exe" ]]; then ok "uninstall.exe"; else not_ok "no uninstall.exe"; fi

# ---- the uninstall entry, in the 64-bit view only ----
kib=$(find "$DIR64" "$DIR32" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')
while IFS='|' read -r name expected; do
    check "uninstall entry $name" "$(reg_value 64 "$UNINSTALL_KEY" "$name" || echo '<missing>')" "$expected"
done <<EOF
DisplayName|ORVA RFID Control
Publisher|Velmar
DisplayVersion|$ORVA_VERSION
InstallLocation|$DIR64_WIN
UninstallString|"$DIR64_WIN\\uninstall.exe"
QuietUninstallString|"$DIR64_WIN\\uninstall.exe" /S
DisplayIcon|$DIR64_WIN\\ORVA_RFID.OCX,0
HelpLink|$REFERENCE_INDEX_WIN
URLInfoAbout|$REFERENCE_INDEX_WIN
NoModify|0x1
NoRepair|0x1
EOF
size=$(reg_value 64 "$UNINSTALL_KEY" EstimatedSize || echo 0)
# The KiB of the installed files, within a tenth.
size=$((size))
if ((size * 10 >= kib * 9 && size * 10 <= kib * 11)); then
    ok "EstimatedSize $size KiB (the folders hold $kib KiB)"
else
    not_ok "EstimatedSize $size KiB, but the folders hold $kib KiB"
fi
! reg_query 32 "$UNINSTALL_KEY" >/dev/null || not_ok "an uninstall entry in the 32-bit view"

# ---- the registrations: each view has its own control from its own file ----
# view | key | value | expected
while IFS='|' read -r width key name expected; do
    check "/reg:$width $key $name" "$(reg_value "$width" "$key" "$name" || echo '<missing>')" "$expected"
done <<EOF
64|HKCR\\CLSID\\$CLSID_CONTROL\\InprocServer32|(Default)|$DIR64_WIN\\ORVA_RFID.OCX
32|HKCR\\CLSID\\$CLSID_CONTROL\\InprocServer32|(Default)|$DIR32_WIN\\ORVA_RFID.OCX
64|HKCR\\CLSID\\$CLSID_PROPPAGE\\InprocServer32|(Default)|$DIR64_WIN\\ORVA_RFID.OCX
32|HKCR\\CLSID\\$CLSID_PROPPAGE\\InprocServer32|(Default)|$DIR32_WIN\\ORVA_RFID.OCX
64|HKCR\\$PROGID\\CLSID|(Default)|$CLSID_CONTROL
32|HKCR\\$PROGID\\CLSID|(Default)|$CLSID_CONTROL
64|HKCR\\TypeLib\\$LIBID\\1.0\\0\\win64|(Default)|$DIR64_WIN\\ORVA_RFID.OCX
32|HKCR\\TypeLib\\$LIBID\\1.0\\0\\win32|(Default)|$DIR32_WIN\\ORVA_RFID.OCX
EOF

# ---- a script of each width through its control, against the same reader ----
check_scripts_read

# ---- the silent uninstallation ----
rc=0
uninstall || rc=$?
check_rc "silent uninstallation" "$rc" 0
for width in 64 32; do
    for key in "HKCR\\CLSID\\$CLSID_CONTROL" "HKCR\\CLSID\\$CLSID_PROPPAGE" "HKCR\\$PROGID" \
        "HKCR\\TypeLib\\$LIBID" "$UNINSTALL_KEY"; do
        if reg_query "$width" "$key" >/dev/null; then
            not_ok "/reg:$width $key is still there"
        else
            ok "/reg:$width $key gone"
        fi
    done
done
check "the Start-menu folder gone" "$([[ -e "$MENU_DIR" ]] && echo "$MENU_DIR")" ""
check "install folders gone" "$([[ -e "$DIR64" ]] && echo "$DIR64") $([[ -e "$DIR32" ]] && echo "$DIR32")" " "
check_clean "the prefix is as fresh as before the installation"
finish "install and uninstall"
