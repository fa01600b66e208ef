# SPDX-License-Identifier: MIT
# Cross build for 32-bit Windows with mingw-w64 (i686). The exports of the
# .def file are undecorated; the linker matches them to the stdcall symbols.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
set(ORVA_EXTRA_LINK_FLAGS "-Wl,--enable-stdcall-fixup")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
