# SPDX-License-Identifier: MIT
# The part of the mingw-w64 cross builds that both widths share; the toolchain
# file of a width sets CMAKE_SYSTEM_PROCESSOR, TOOLCHAIN_PREFIX and
# ORVA_EXTRA_LINK_FLAGS, then includes this one. The runtime is linked
# statically so that the OCX and the test programs load without
# libgcc/libstdc++ DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
set(ORVA_WIDL ${TOOLCHAIN_PREFIX}-widl)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static ${ORVA_EXTRA_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static ${ORVA_EXTRA_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static ${ORVA_EXTRA_LINK_FLAGS}")
