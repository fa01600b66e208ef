#!/usr/bin/env bash
# The built ORVA_RFID.OCX as a file: a DLL of its width (ORVA_WIDTH 32: PE32 for
# i386, 64: PE32+ for x86-64) whose export directory is named ORVA_RFID.OCX and
# holds exactly the four entry points at ordinals 1 to 4, undecorated, and
# which imports nothing but system DLLs.
set -uo pipefail
ocx=${ORVA_WIN_BIN:?}/ORVA_RFID.OCX
source "$(dirname "$0")/image_checks.sh"
require_windows_build
read_image "$ocx"
check "DLL flag" "yes" "$(has_flag 0x2000)"
check "export directory name" "ORVA_RFID.OCX" \
  "$(sed -n '/The Export Tables/,/Ordinal Base/p' <<<"$dump" | awk '/^Name/ {print $3}')"
check "ordinal base" "1" "$(awk '/^Ordinal Base/ {print $3; exit}' <<<"$dump")"
# [index] name, the ordinal being the base plus the index.
exports=$(export_names | awk '{printf "%d:%s ", $1 + 1, $2}')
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
