# What the file checks (module_image.sh, tool_image.sh) share: what they expect of an image of
# the width ORVA_WIDTH (32 by default), the binutils they read it with (ORVA_OBJDUMP, ORVA_NM),
# the Windows build they need (ORVA_WIN_BIN) and how they check and count.
case "${ORVA_WIDTH:-32}" in
  64)
    width_name=64-bit preset=windows64 bin_variable=ORVA_WINDOWS64_BIN
    pe_name=PE32+ pe_magic=020b pe_format=pei-x86-64
    objdump=${ORVA_OBJDUMP:-x86_64-w64-mingw32-objdump} nm=${ORVA_NM:-x86_64-w64-mingw32-nm}
    ;;
  *)
    width_name=32-bit preset=windows bin_variable=ORVA_WINDOWS_BIN
    pe_name=PE32 pe_magic=010b pe_format=pei-i386
    objdump=${ORVA_OBJDUMP:-i686-w64-mingw32-objdump} nm=${ORVA_NM:-i686-w64-mingw32-nm}
    ;;
esac

# The OCX marks the Windows build: without it the test is skipped (77, ctest's SKIP_RETURN_CODE).
require_windows_build() {
  [ -f "${ORVA_WIN_BIN:?}/ORVA_RFID.OCX" ] || {
    echo "SKIPPED: no $width_name Windows build at $ORVA_WIN_BIN (ORVA_RFID.OCX missing) - build it" \
      "(cmake --preset $preset && cmake --build --preset $preset) or point $bin_variable at its bin directory"
    exit 77
  }
}

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}

# Reads the headers of the image FILE (objdump -p) into $dump and its flags into
# $characteristics, and checks what every image of the width is: its PE kind and file format.
read_image() {  # read_image FILE
  dump=$("$objdump" -p "$1") || { echo "FAIL objdump failed"; exit 1; }
  check "$pe_name image" "$pe_magic" "$(awk '/^Magic/ {print $2}' <<<"$dump")"
  check "file format" "$pe_format" "$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$dump" | head -n 1)"
  characteristics=$(awk '/^Characteristics/ {print $2; exit}' <<<"$dump")
}

# yes when the image's flags hold FLAG (0x2000 DLL, 0x0002 executable), else no.
has_flag() {  # has_flag FLAG
  [ $((characteristics & $1)) -ne 0 ] && echo yes || echo no
}

# The image's export name pointer table, "INDEX NAME" a line; nothing when it exports nothing.
export_names() {
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
    sed -n 's/^\s*\[\s*\([0-9]*\)\] \(.*\)$/\1 \2/p'
}
