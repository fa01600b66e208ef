# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034  # objdump, nm, windres, dump and characteristics are for the scripts that source this file
# What the file checks (module_image.sh, tool_image.sh) share: what they expect of an image of
# the width ORVA_WIDTH (../lib/widths.sh), the binutils they read it with (ORVA_OBJDUMP, ORVA_NM;
# ORVA_WINDRES; by default the mingw-w64 ones of the width), and the checks and verdicts
# (../lib/checks.sh).
# The test registration (CMakeLists.txt) passes ORVA_WIDTH, ORVA_WIN_BIN32 and ORVA_WIN_BIN64.
IMAGE_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib/checks.sh
source "$IMAGE_TESTS/../lib/checks.sh"
# shellcheck source=tests/lib/widths.sh
source "$IMAGE_TESTS/../lib/widths.sh"
objdump=${ORVA_OBJDUMP:-${MINGW_OF[$ORVA_WIDTH]}-objdump}
nm=${ORVA_NM:-${MINGW_OF[$ORVA_WIDTH]}-nm}
windres=${ORVA_WINDRES:-${MINGW_OF[$ORVA_WIDTH]}-windres}

# Reads the headers of the image FILE (objdump -p) into $dump and its flags into
# $characteristics, and checks what every image of the width is: its PE kind and file format.
read_image() {  # FILE
    dump=$("$objdump" -p "$1") || fail "objdump failed"
    check "${PE_NAME_OF[$ORVA_WIDTH]} image" "$(awk '/^Magic/ {print $2}' <<<"$dump")" \
        "${PE_MAGIC_OF[$ORVA_WIDTH]}"
    check "file format" "$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$dump" | head -n 1)" \
        "${PE_FORMAT_OF[$ORVA_WIDTH]}"
    characteristics=$(awk '/^Characteristics/ {print $2; exit}' <<<"$dump")
}

# yes when the image's flags hold FLAG (0x2000 DLL, 0x0002 executable), else no.
has_flag() {  # FLAG
    if [[ $((characteristics & $1)) -ne 0 ]]; then echo yes; else echo no; fi
}

# The image's export name pointer table, "INDEX NAME" a line; nothing when it exports nothing.
export_names() {
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
        sed -n 's/^\s*\[\s*\([0-9]*\)\] \(.*\)$/\1 \2/p'
}

# The version resource of the image FILE as windres reads it back, one line each: its fixed
# FILEVERSION and PRODUCTVERSION ("FILEVERSION=1,0,0,0") and its strings ("ProductName=..."),
# sorted; nothing when the image has none.
version_resource() {  # FILE
    "$windres" -J coff -O rc -i "$1" 2>/dev/null | version_lines
}

# The same lines of a resource script's VERSIONINFO block, read from standard input.
version_lines() {
    sed -n '/VERSIONINFO/,$p' |
        sed -n 's/^ *\(FILEVERSION\|PRODUCTVERSION\) \(.*\)$/\1=\2/p
                s/^ *VALUE "\([^"]*\)", "\(.*\)"$/\1=\2/p' |
        sed '/^\(FILE\|PRODUCT\)VERSION=/ s/, */,/g' | LC_ALL=C sort
}

# The section names of the image that hold debug information (.debug_*), one a line.
debug_sections() {  # FILE
    "$objdump" -h "$1" | awk '$2 ~ /^\.debug_/ {print $2}'
}
