# What the file checks (module_image.sh, tool_image.sh) expect of an image of the width
# ORVA_WIDTH (32 by default), and the binutils they read it with (ORVA_OBJDUMP, ORVA_NM).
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
