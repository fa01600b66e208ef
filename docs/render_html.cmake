# SPDX-License-Identifier: MIT
# Renders one Markdown page of the documentation as an HTML page of the installed reference:
#
#   cmake -DCMARK=<cmark-gfm> -DINPUT=<page.md> -DOUTPUT=<page.html> -P render_html.cmake
#
# cmark-gfm with its table extension writes the body (raw HTML in the Markdown stays escaped);
# the page gets its title from its first heading and the one style sheet, style.css, beside it.
# The installed pages lie in one folder: a link to another page's .md becomes a link to its
# .html, and "../" falls away.
foreach(var CMARK INPUT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "render_html.cmake: -D${var}=... is missing")
  endif()
endforeach()

execute_process(COMMAND ${CMARK} --extension table --to html ${INPUT}
                OUTPUT_VARIABLE body RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${INPUT} (${rc})")
endif()
string(REPLACE "href=\"../" "href=\"" body "${body}")
string(REGEX REPLACE "href=\"([A-Za-z0-9_-]+)\\.md" "href=\"\\1.html" body "${body}")

file(STRINGS ${INPUT} heading LIMIT_COUNT 1 REGEX "^# " ENCODING UTF-8)
string(REGEX REPLACE "^# " "" title "${heading}")
string(REPLACE "`" "" title "${title}")
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>${title} - ORVA RFID</title>
<link rel=\"stylesheet\" href=\"style.css\">
</head>
<body>
${body}</body>
</html>
")
