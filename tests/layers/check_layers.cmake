# SPDX-License-Identifier: MIT
# The arrows between the folders run one way: each folder includes only the
# headers of the layers below it, and the Windows headers appear only at the
# seams. Reads every C++ file of the product's folders and fails with the
# list of includes that break the rule.
#   cmake -DSOURCE_DIR=<top of the tree> -P check_layers.cmake

# The folders a folder's files may include from, itself among them.
set(allowed_framework framework)
set(allowed_serial framework serial)
set(allowed_protocol protocol)
set(allowed_control framework serial protocol control)
set(allowed_module framework serial protocol control module)
# orva::Reader, the Linux programs' interface over the control; only tools, samples and tests
# use it.
set(allowed_reader framework serial protocol control reader)
set(allowed_simulator protocol simulator)
set(allowed_tools framework serial protocol control reader simulator tools)
set(allowed_bench framework serial protocol control simulator)
set(allowed_samples framework serial protocol control reader)
set(folders framework serial protocol control module reader simulator tools bench samples)

# Where COM and the Windows API may be included: the framework's and the
# control's OLE side, the module, and the files that are the Windows half of
# a platform pair.
set(windows_places "^(framework/win32|control/win32|module|samples/cpp)/|_win32\\.cpp$")
set(windows_headers "windows|ole2|oleauto|olectl|objbase|ocidl|oaidl|winbase")

set(violations "")
foreach(folder ${folders})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include [\"<]")
    foreach(line ${includes})
      if(line MATCHES "^#include \"([a-z0-9_-]+)/")
        list(FIND allowed_${folder} ${CMAKE_MATCH_1} found)
        if(found EQUAL -1)
          string(APPEND violations "\n  ${file}: ${line} (${folder}/ includes only ${allowed_${folder}})")
        endif()
      elseif(line MATCHES "^#include <(${windows_headers})\\.h>" AND NOT file MATCHES "${windows_places}")
        string(APPEND violations "\n  ${file}: ${line} (Windows headers only at the seams)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "includes against the direction of the layers:${violations}")
endif()
message(STATUS "layers: every include runs downwards")
