#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built orva-rfid.exe as a file: a program of its width (ORVA_WIDTH 32: PE32
# for i386, 64: PE32+ for x86-64), not a DLL, that exports no
# Dll* entry point, imports no registration and no dialog functions, and whose
# symbol table holds none of the class factory, registration, dialog or module
# code. The command-line tool uses the control's logic only; the packaging of
# the control stays in ORVA_RFID.OCX. It ships without debug information and
# with a version resource of the project's version (ORVA_VERSION). Where its
# symbol table is stripped, the names come from the linker's map beside it.
set -uo pipefail
# shellcheck source=tests/wine/image_checks.sh
source "$(dirname "$0")/image_checks.sh"
# Without the Windows build the test is skipped, without the tool in it it fails.
require_win_program orva-rfid.exe
exe=$WIN_BIN/orva-rfid.exe
read_image "$exe"
symbols=$("$nm" -C "$exe" 2>/dev/null) || fail "nm failed"
check "executable flag" "$(has_flag 0x0002)" yes
check "not a DLL (DLL flag clear)" "$(has_flag 0x2000)" no

# Export names, from the name pointer table (absent when the program exports nothing).
exports=$(export_names | cut -d ' ' -f 2-)
check "exports nothing named Dll*" "$(grep '^Dll' <<<"$exports" | tr '\n' ' ')" ""

# Imports as DLL!function, from the import tables only.
imports=$(awk '/^The Import Tables/ {in_imports = 1; next}
               /^(The |There |PE File )/ {in_imports = 0}
               /DLL Name:/ {dll = toupper($3); next}
               in_imports && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ {print dll "!" $3}' <<<"$dump")
[[ -n "$imports" ]] || not_ok "no imports found in the objdump output"
# what | extended regular expression of the function names that must not be imported
while IFS='|' read -r what names; do
    check "imports no $what" "$(grep -E "!($names)\$" <<<"$imports" | tr '\n' ' ')" ""
done <<'EOF_IMPORTS'
type library registration (RegisterTypeLib*, UnRegisterTypeLib*)|(Un)?RegisterTypeLib(ForUser)?
class object registration (CoRegisterClassObject, CoRevokeClassObject)|CoRegisterClassObject|CoRevokeClassObject
self-registration entry points (DllRegisterServer, DllUnregisterServer)|DllRegisterServer|DllUnregisterServer
registry writes (RegCreateKey*, RegSetValue*, RegSetKeyValue*, RegDeleteKey*, RegDeleteValue*, RegDeleteTree*)|Reg(CreateKey|SetValue|SetKeyValue|DeleteKey|DeleteValue|DeleteTree)[A-Za-z]*
dialog functions (DialogBox*, CreateDialog*)|(DialogBox|CreateDialog)[A-Za-z]*
EOF_IMPORTS

check "no debug information (.debug_* sections)" "$(debug_sections "$exe" | tr '\n' ' ')" ""
version=${ORVA_VERSION:?}
numbers="${version//./,},0"
check "version resource of version $version" "$(version_resource "$exe")" "$(LC_ALL=C sort <<EOF
FILEVERSION=$numbers
PRODUCTVERSION=$numbers
CompanyName=Velmar
FileDescription=ORVA RFID command-line tool
FileVersion=$version
InternalName=orva-rfid
OriginalFilename=orva-rfid.exe
ProductName=ORVA RFID
ProductVersion=$version
EOF
)"

# Symbol names, demangled, from the symbol table or else from the linker's map (its lines
# "ADDRESS NAME" under each section it placed); a name counts when it stands alone or as a
# scope (CDialog::DoModal), also behind the leading underscores of C symbols (_DllMain@12).
map="${exe%.exe}.map"
if [[ -n "$symbols" ]]; then
    # shellcheck disable=SC2001  # one regular expression on every line of the table
    names=$(sed 's/^[0-9a-fA-F ]\{8,16\} . //' <<<"$symbols")
elif [[ -f "$map" ]]; then
    echo "note the symbol table is stripped: the names come from $map"
    names=$(sed -n 's/^ \{16\}0x[0-9a-f]\{8,16\} \{16\}\([^ ].*\)$/\1/p' "$map" | grep -v ' = ')
    # The map is read right when it names the control's logic, which the tool does link.
    check "the map names the control's ReadPageOnce" \
        "$(grep -c '^CORVA_RFIDCtrl::ReadPageOnce(' <<<"$names")" 1
else
    not_ok "the symbol table is stripped and there is no linker map at $map"
    names=""
fi
for name in COleObjectFactory ModuleGetClassObject RegisterControlClass UnregisterComClass CDialog DllMain; do
    found=$(grep -E "(^|[^A-Za-z0-9_])_*$name([^A-Za-z0-9_]|\$)" <<<"$names" | head -n 3 | tr '\n' ';')
    check "symbol table holds no $name" "$found" ""
done
finish "tool image check" "tool image check done"
