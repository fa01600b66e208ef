# SPDX-License-Identifier: MIT
# C# sources that the tests compile with mono's mcs, as a developer's csc would: warnings are
# errors, and Microsoft.CSharp is referenced for late binding with `dynamic`. Without mcs (package
# mono-mcs) the checks are not added.
find_program(ORVA_MCS mcs)
set(ORVA_MCS_FLAGS -nologo -warnaserror+ -r:Microsoft.CSharp)

# orva_add_csharp_check(NAME SOURCE...): a test NAME that compiles the sources into one program.
function(orva_add_csharp_check name)
  if(NOT ORVA_MCS)
    message(STATUS "mcs not found: the C# check ${name} is left out (install mono-mcs)")
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${ORVA_MCS} ${ORVA_MCS_FLAGS} -out:${CMAKE_CURRENT_BINARY_DIR}/${name}.exe ${ARGN})
endfunction()
