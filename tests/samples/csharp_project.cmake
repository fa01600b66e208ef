# SPDX-License-Identifier: MIT
# The C# sample as its project builds it: the sample's folder as the installer lays it out (the
# sample's files and OrvaRfidCodes.cs beside them), and mcs compiling exactly the files that
# OrvaRfidSample.csproj names as Compile items, warnings as errors.
#   cmake -DMCS=<mcs> -DMCS_FLAGS=<the flags of cmake/csharp.cmake> -DSAMPLE_DIR=<samples/csharp> -DSDK_DIR=<constants> -DWORK_DIR=<dir>
#         -P csharp_project.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(GLOB sample_files ${SAMPLE_DIR}/*)
file(COPY ${sample_files} ${SDK_DIR}/OrvaRfidCodes.cs DESTINATION ${WORK_DIR})

file(STRINGS ${WORK_DIR}/OrvaRfidSample.csproj items REGEX "<Compile Include=\"[^\"]+\"")
set(sources "")
foreach(item ${items})
  string(REGEX MATCH "<Compile Include=\"([^\"]+)\"" _ "${item}")
  if(NOT EXISTS ${WORK_DIR}/${CMAKE_MATCH_1})
    message(FATAL_ERROR "OrvaRfidSample.csproj compiles ${CMAKE_MATCH_1}, which is not in the sample's folder")
  endif()
  list(APPEND sources ${CMAKE_MATCH_1})
endforeach()
if(NOT sources)
  message(FATAL_ERROR "OrvaRfidSample.csproj names no Compile items")
endif()
message(STATUS "compiling ${sources}")
execute_process(COMMAND ${MCS} ${MCS_FLAGS} -out:OrvaRfidSample.exe ${sources}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcs failed (${rc}) on ${sources}")
endif()
message(STATUS "OrvaRfidSample.exe built from the project's files")
