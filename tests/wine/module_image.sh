#!/usr/bin/env bash
# The built ORVA_RFID.OCX as a file: a DLL of its width (ORVA_WIDTH 32: PE32 for
# i386, 64: PE32+ for x86-64) whose export directory is named ORVA_RFID.OCX and
# holds exactly the four entry points at ordinals 1 to 4, undecorated, and
# which imports nothing but system DLLs.
set -uo pipefail
ocx=${ORVA_WIN_BIN:?}/ORVA_RFID.OCX
source "$(dirname "$0")/image_width.sh"
# Without the Windows build the test is skipped (77, ctest's SKIP_RETURN_CODE).
[ -f "$ocx" ] || {
  echo "SKIPPED: no $width_name Windows build at ${ORVA_WIN_BIN} (ORVA_RFID.OCX missing) - build it" \
    "(cmake --preset $preset && cmake --build --preset $preset) or point $bin_variable at its bin directory"
  exit 77
}
dump=$("$objdump" -p "$ocx") || { echo "objdump failed"; exit 1; }
failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}

check "$pe_name image" "$pe_magic" "$(awk '/^Magic/ {print $2}' <<<"$dump")"
check "file format" "$pe_format" "$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$dump" | head -n 1)"
characteristics=$(awk '/^Characteristics/ {print $2; exit}' <<<"$dump")
check "DLL flag" "yes" "$([ $((characteristics & 0x2000)) -ne 0 ] && echo yes || echo no)"
check "export directory name" "ORVA_RFID.OCX" \
  "$(sed -n '/The Export Tables/,/Ordinal Base/p' <<<"$dump" | awk '/^Name/ {print $3}')"
check "ordinal base" "1" "$(awk '/^Ordinal Base/ {print $3; exit}' <<<"$dump")"
# [index] name, the ordinal being the base plus the index.
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
          sed -n 's/^\s*\[\s*\([0-9]*\)\] \(.*\)$/\1 \2/p' | awk '{printf "%d:%s ", $1 + 1, $2}')
check "exports by ordinal" "1:DllCanUnloadNow 2:DllGetClassObject 3:DllRegisterServer 4:DllUnregisterServer " "$exports"
system="ADVAPI32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL OLEAUT32.DLL USER32.DLL"
for dll in $(awk '/DLL Name:/ {print toupper($3)}' <<<"$dump"); do
  case " $system " in
    *" $dll "*) echo "ok   imports $dll" ;;
    *) echo "FAIL imports $dll, which is no system DLL"; failures=$((failures + 1)) ;;
  esac
done
echo "module image check done"
exit "$failures"
