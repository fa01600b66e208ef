# SPDX-License-Identifier: MIT
# Writes one example of a reference page to a file of its own, so that the build can compile it
# and the tests can run it:
#
#   cmake -DPAGE=<page.md> -DLANGUAGE=<vbscript|cpp|csharp> -DOUTPUT=<file>
#         [-DPREFIX_PAGE=<page.md>] [-DEXPECTED=<file>] -P extract_example.cmake
#
# The example is the page's one fenced block of LANGUAGE (a page with none or with several
# fails). PREFIX_PAGE puts the first block of that language from another page in front of it
# (the C++ class that every C++ example uses). EXPECTED receives the ```text block that follows
# the example: the output that the example prints.
foreach(var PAGE LANGUAGE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "extract_example.cmake: -D${var}=... is missing")
  endif()
endforeach()

# The fenced blocks of a page, in order: BLOCKS_<n>_LANGUAGE and BLOCKS_<n>_TEXT, BLOCKS_COUNT.
function(read_blocks page)
  file(STRINGS ${page} lines ENCODING UTF-8)
  set(count 0)
  set(inside FALSE)
  foreach(line IN LISTS lines)
    if(NOT inside AND line MATCHES "^```([a-z+]*)$")
      set(inside TRUE)
      set(language "${CMAKE_MATCH_1}")
      set(text "")
    elseif(inside AND line STREQUAL "```")
      set(inside FALSE)
      set(BLOCKS_${count}_LANGUAGE "${language}" PARENT_SCOPE)
      set(BLOCKS_${count}_TEXT "${text}" PARENT_SCOPE)
      math(EXPR count "${count} + 1")
    elseif(inside)
      string(APPEND text "${line}\n")
    endif()
  endforeach()
  set(BLOCKS_COUNT ${count} PARENT_SCOPE)
endfunction()

set(prefix "")
if(DEFINED PREFIX_PAGE)
  read_blocks(${PREFIX_PAGE})
  foreach(i RANGE ${BLOCKS_COUNT})
    if(i LESS BLOCKS_COUNT AND BLOCKS_${i}_LANGUAGE STREQUAL LANGUAGE)
      set(prefix "${BLOCKS_${i}_TEXT}\n")
      break()
    endif()
  endforeach()
  if(prefix STREQUAL "")
    message(FATAL_ERROR "${PREFIX_PAGE} has no ```${LANGUAGE} block")
  endif()
endif()

read_blocks(${PAGE})
set(found "")
set(expected "")
math(EXPR last "${BLOCKS_COUNT} - 1")
foreach(i RANGE ${last})
  if(BLOCKS_${i}_LANGUAGE STREQUAL LANGUAGE)
    if(NOT found STREQUAL "")
      message(FATAL_ERROR "${PAGE} has more than one ```${LANGUAGE} example")
    endif()
    set(found ${i})
    math(EXPR next "${i} + 1")
    if(next LESS BLOCKS_COUNT AND BLOCKS_${next}_LANGUAGE STREQUAL "text")
      set(expected "${BLOCKS_${next}_TEXT}")
    endif()
  endif()
endforeach()
if(found STREQUAL "")
  message(FATAL_ERROR "${PAGE} has no ```${LANGUAGE} example")
endif()
file(WRITE ${OUTPUT} "${prefix}${BLOCKS_${found}_TEXT}")
if(DEFINED EXPECTED)
  if(expected STREQUAL "")
    message(FATAL_ERROR "${PAGE}: its ```${LANGUAGE} example is not followed by the ```text it prints")
  endif()
  file(WRITE ${EXPECTED} "${expected}")
endif()
