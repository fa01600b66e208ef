#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built ORVA_RFID.OCX as a file: a DLL of its width (ORVA_WIDTH 32: PE32 for
# i386, 64: PE32+ for x86-64) whose export directory is named ORVA_RFID.OCX and
# holds exactly the four entry points at ordinals 1 to 4, undecorated, and
# which imports nothing but system DLLs. Its version resource is the one of its resource script,
# module/ORVA_RFID.rc, value for value.
set -uo pipefail
# shellcheck source=tests/wine/image_checks.sh
source "$(dirname "$0")/image_checks.sh"
require_build
read_image "$OCX"
check "DLL flag" "$(has_flag 0x2000)" yes
check "export directory name" \
    "$(sed -n '/The Export Tables/,/Ordinal Base/p' <<<"$dump" | awk '/^Name/ {print $3}')" ORVA_RFID.OCX
check "ordinal base" "$(awk '/^Ordinal Base/ {print $3; exit}' <<<"$dump")" 1
# [index] name, the ordinal being the base plus the index.
exports=$(export_names | awk '{printf "%d:%s ", $1 + 1, $2}')
check "exports by ordinal" "$exports" "1:DllCanUnloadNow 2:DllGetClassObject 3:DllRegisterServer 4:DllUnregisterServer "
system="ADVAPI32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL OLEAUT32.DLL USER32.DLL"
while read -r dll; do
    case " $system " in
        *" $dll "*) ok "imports $dll" ;;
        *) not_ok "imports $dll, which is no system DLL" ;;
    esac
done < <(awk '/DLL Name:/ {print toupper($3)}' <<<"$dump")
check "version resource as in module/ORVA_RFID.rc" "$(version_resource "$OCX")" \
    "$(version_lines <"$IMAGE_TESTS/../../module/ORVA_RFID.rc")"
finish "module image check" "module image check done"
