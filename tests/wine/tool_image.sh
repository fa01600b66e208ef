#!/usr/bin/env bash
# The built orva-rfid.exe as a file: a program of its width (ORVA_WIDTH 32: PE32
# for i386, 64: PE32+ for x86-64), not a DLL, that exports no
# Dll* entry point, imports no registration and no dialog functions, and whose
# symbol table holds none of the class factory, registration, dialog or module
# code. The command-line tool uses the control's logic only; the packaging of
# the control stays in ORVA_RFID.OCX.
set -uo pipefail
bin=${ORVA_WIN_BIN:?}
exe=$bin/orva-rfid.exe
source "$(dirname "$0")/image_width.sh"
# The OCX marks the Windows build: without it the test is skipped (77), without the tool it fails.
[ -f "$bin/ORVA_RFID.OCX" ] || {
  echo "SKIPPED: no $width_name Windows build at $bin (ORVA_RFID.OCX missing) - build it" \
    "(cmake --preset $preset && cmake --build --preset $preset) or point $bin_variable at its bin directory"
  exit 77
}
[ -f "$exe" ] || { echo "FAIL orva-rfid.exe not found at $exe - the Windows build is incomplete"; exit 1; }
dump=$("$objdump" -p "$exe") || { echo "FAIL objdump failed"; exit 1; }
symbols=$("$nm" -C "$exe" 2>/dev/null) || { echo "FAIL nm failed"; exit 1; }
failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}

check "$pe_name image" "$pe_magic" "$(awk '/^Magic/ {print $2}' <<<"$dump")"
check "file format" "$pe_format" "$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$dump" | head -n 1)"
characteristics=$(awk '/^Characteristics/ {print $2; exit}' <<<"$dump")
check "executable flag" "yes" "$([ $((characteristics & 0x0002)) -ne 0 ] && echo yes || echo no)"
check "not a DLL (DLL flag clear)" "no" "$([ $((characteristics & 0x2000)) -ne 0 ] && echo yes || echo no)"

# Export names, from the name pointer table (absent when the program exports nothing).
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
          sed -n 's/^\s*\[\s*[0-9]*\] \(.*\)$/\1/p')
check "exports nothing named Dll*" "" "$(grep '^Dll' <<<"$exports" | tr '\n' ' ')"

# Imports as DLL!function, from the import tables only.
imports=$(awk '/^The Import Tables/ {in_imports = 1; next}
               /^(The |There |PE File )/ {in_imports = 0}
               /DLL Name:/ {dll = toupper($3); next}
               in_imports && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ {print dll "!" $3}' <<<"$dump")
[ -n "$imports" ] || { echo "FAIL no imports found in the objdump output"; failures=$((failures + 1)); }
# what | extended regular expression of the function names that must not be imported
while IFS='|' read -r what names; do
  check "imports no $what" "" "$(grep -E "!($names)\$" <<<"$imports" | tr '\n' ' ')"
done <<'EOF'
type library registration (RegisterTypeLib*, UnRegisterTypeLib*)|(Un)?RegisterTypeLib(ForUser)?
class object registration (CoRegisterClassObject, CoRevokeClassObject)|CoRegisterClassObject|CoRevokeClassObject
self-registration entry points (DllRegisterServer, DllUnregisterServer)|DllRegisterServer|DllUnregisterServer
registry writes (RegCreateKey*, RegSetValue*, RegSetKeyValue*, RegDeleteKey*, RegDeleteValue*, RegDeleteTree*)|Reg(CreateKey|SetValue|SetKeyValue|DeleteKey|DeleteValue|DeleteTree)[A-Za-z]*
dialog functions (DialogBox*, CreateDialog*)|(DialogBox|CreateDialog)[A-Za-z]*
EOF

# Symbol names, demangled; a name counts when it stands alone or as a scope (CDialog::DoModal),
# also behind the leading underscores of C symbols (_DllMain@12).
if [ -z "$symbols" ]; then
  echo "note the symbol table is stripped: the class factory, registration and module code cannot be looked for by name"
else
  for name in COleObjectFactory ModuleGetClassObject RegisterControlClass UnregisterComClass CDialog DllMain; do
    found=$(sed 's/^[0-9a-fA-F ]\{8,16\} . //' <<<"$symbols" |
            grep -E "(^|[^A-Za-z0-9_])_*$name([^A-Za-z0-9_]|\$)" | head -n 3 | tr '\n' ';')
    check "symbol table holds no $name" "" "$found"
  done
fi
echo "tool image check done"
[ "$failures" -eq 0 ]
