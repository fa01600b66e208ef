# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034  # the tables and settings are for the scripts that source this file
# What belongs to each width of the Windows build, 32 and 64, said once. A test of one width
# reads the plain names (OCX, WINE_LOADER, CSCRIPT, ...) for its own, ORVA_WIDTH; a test that
# uses both reads the tables, one entry a width: "${WINE_LOADER_OF[64]}". Sourced after
# checks.sh.
#
# Takes, where set:
#   ORVA_WIDTH      32 or 64: the width of the test (32 by default)
#   ORVA_WIN_BIN32  bin directory of the 32-bit Windows build (ORVA_RFID.OCX, test programs)
#   ORVA_WIN_BIN64  bin directory of the 64-bit Windows build (the same files for x64)
#   ORVA_WINE64     the 64-bit wine loader (/usr/lib/wine/wine64 by default)

# Its build: its name in messages, its CMake preset, the cache variable that points the native
# tree at its bin directory, that directory and the control in it.
declare -gA WIDTH_NAME_OF=([32]=32-bit [64]=64-bit)
declare -gA PRESET_OF=([32]=windows [64]=windows64)
declare -gA BIN_VARIABLE_OF=([32]=ORVA_WINDOWS_BIN [64]=ORVA_WINDOWS64_BIN)
declare -gA WIN_BIN_OF=([32]="${ORVA_WIN_BIN32:-}" [64]="${ORVA_WIN_BIN64:-}")
declare -gA OCX_OF=([32]="${WIN_BIN_OF[32]}/ORVA_RFID.OCX" [64]="${WIN_BIN_OF[64]}/ORVA_RFID.OCX")

# Its images: the mingw-w64 binutils that read them, their PE kind, the magic of their optional
# header, and their file format as objdump names it.
declare -gA MINGW_OF=([32]=i686-w64-mingw32 [64]=x86_64-w64-mingw32)
declare -gA PE_NAME_OF=([32]=PE32 [64]=PE32+)
declare -gA PE_MAGIC_OF=([32]=010b [64]=020b)
declare -gA PE_FORMAT_OF=([32]=pei-i386 [64]=pei-x86-64)

# Under wine, in a 64-bit prefix: its loader (Debian's `wine` launcher prefers the 32-bit one),
# its regsvr32 and script host (the 64-bit programs in system32, the 32-bit ones in syswow64),
# the PROCESSOR_ARCHITECTURE that its programs see, and the platform subkey of its type library
# path. Its view of the registry is /reg:32 or /reg:64.
declare -gA WINE_LOADER_OF=([32]="$(type -P wine || echo wine)" [64]="${ORVA_WINE64:-/usr/lib/wine/wine64}")
declare -gA REGSVR32_OF=([32]='C:\windows\syswow64\regsvr32.exe' [64]='C:\windows\system32\regsvr32.exe')
declare -gA CSCRIPT_OF=([32]='C:\windows\syswow64\cscript.exe' [64]='C:\windows\system32\cscript.exe')
declare -gA ARCH_OF=([32]=x86 [64]=AMD64)
declare -gA PLATFORM_OF=([32]=win32 [64]=win64)

# The test's own width, and the other one.
ORVA_WIDTH="${ORVA_WIDTH:-32}"
[[ "$ORVA_WIDTH" == 32 || "$ORVA_WIDTH" == 64 ]] || fail "ORVA_WIDTH is '$ORVA_WIDTH', not 32 or 64"
OTHER_WIDTH=$((96 - ORVA_WIDTH))
WIN_BIN="${WIN_BIN_OF[$ORVA_WIDTH]}"
OCX="${OCX_OF[$ORVA_WIDTH]}"
WINE_LOADER="${WINE_LOADER_OF[$ORVA_WIDTH]}"
REGSVR32="${REGSVR32_OF[$ORVA_WIDTH]}"
CSCRIPT="${CSCRIPT_OF[$ORVA_WIDTH]}"

# The OCX marks the Windows build of a width (the test's own by default): without it the test
# is skipped, not failed.
require_build() {  # [WIDTH]
    local width="${1:-$ORVA_WIDTH}"
    [[ -f "${OCX_OF[$width]}" ]] ||
        skip "no ${WIDTH_NAME_OF[$width]} Windows build at ${WIN_BIN_OF[$width]} (ORVA_RFID.OCX missing)" \
            "- build it (cmake --preset ${PRESET_OF[$width]} && cmake --build --preset ${PRESET_OF[$width]})" \
            "or point ${BIN_VARIABLE_OF[$width]} at its bin directory"
}

# A program of the Windows build of the test's width: skipped without the build, failed when the
# build lacks it.
require_win_program() {  # PROGRAM
    require_build
    [[ -f "$WIN_BIN/$1" ]] ||
        fail "$1 not found in $WIN_BIN - the ${WIDTH_NAME_OF[$ORVA_WIDTH]} Windows build is incomplete" \
            "(cmake --build --preset ${PRESET_OF[$ORVA_WIDTH]})"
}
