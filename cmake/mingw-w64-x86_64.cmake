# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with mingw-w64 (x86_64). x64 has one calling
# convention and undecorated names, so it needs no stdcall fix-up.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(ORVA_EXTRA_LINK_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
