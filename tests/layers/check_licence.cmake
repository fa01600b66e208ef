# SPDX-License-Identifier: MIT
# Every source file of the tree names its licence (LICENSE at the top) with an
# SPDX-License-Identifier line near its start. Fails with the list of files without one.
#   cmake -DSOURCE_DIR=<top of the tree> -P check_licence.cmake
set(patterns *.cpp *.h *.cs *.idl *.rc *.sh *.cmake *.py *.vbs *.bas *.nsi *.def *.csproj CMakeLists.txt)
# The folders of the tree, without the build trees and the hidden ones; .ci/run by name.
file(GLOB children LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(files CMakeLists.txt .ci/run)
foreach(child ${children})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${child} OR child MATCHES "^(build|\\.)")
    continue()
  endif()
  set(globs "")
  foreach(pattern ${patterns})
    list(APPEND globs ${SOURCE_DIR}/${child}/${pattern})
  endforeach()
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${globs})
  list(APPEND files ${found})
endforeach()

set(missing "")
foreach(file ${files})
  # The fuzz targets' seed inputs are data, not source.
  if(file MATCHES "^tests/fuzz/corpus/")
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${file} head LIMIT 300)
  if(NOT head MATCHES "SPDX-License-Identifier: MIT")
    string(APPEND missing "\n  ${file}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "files without an SPDX-License-Identifier line:${missing}")
endif()
list(LENGTH files count)
message(STATUS "licence: all ${count} source files name it")
