# SPDX-License-Identifier: MIT
# Writes the result-code constants of each host language from the rows that
# the C preprocessor made of the control's table of codes (code_rows.in):
#   cmake -DROWS=<preprocessed rows> -DOUTPUT_DIR=<dir> -DVERSION=<x.y.z> -P write_code_constants.cmake
# OrvaRfidCodes.bas (VBA, VB6), OrvaRfidCodes.vbs (script hosts), OrvaRfidCodes.cs (C#),
# orva_rfid_codes.h (C, C++). Each constant carries the code's English message as a comment.

file(READ ${ROWS} text)
string(REGEX MATCHALL "ORVA_CODE_ROW\\(([0-9]+), ([A-Z_]+), (\"[^\"]*\"|nullptr)\\)" rows "${text}")
list(LENGTH rows count)
if(count EQUAL 0)
  message(FATAL_ERROR "no rows of result codes in ${ROWS}")
endif()

set(notice "Result codes of the ORVA RFID control ${VERSION}, written from the control's table of codes.")
set(bas "Attribute VB_Name = \"OrvaRfidCodes\"\r\n' SPDX-License-Identifier: MIT\r\n' ${notice}\r\n")
string(APPEND bas "' Import this module (File > Import File...) and compare a method's result with them:\r\n")
string(APPEND bas "'     If rfid.ReadPageOnce(1, 5, data) = RFID_E_NOTAG Then ...\r\nOption Explicit\r\n\r\n")
set(vbs "' SPDX-License-Identifier: MIT\r\n' ${notice}\r\n")
string(APPEND vbs "' A script includes it before its first use of a constant:\r\n")
string(APPEND vbs "'     ExecuteGlobal CreateObject(\"Scripting.FileSystemObject\").OpenTextFile(\"OrvaRfidCodes.vbs\").ReadAll\r\n\r\n")
set(cs "// SPDX-License-Identifier: MIT\r\n// ${notice}\r\n// Every method returns a short; compare it as an OrvaRfidCode:\r\n")
string(APPEND cs "//     if ((OrvaRfidCode)rfid.ReadPageOnce(port, 5, ref data) == OrvaRfidCode.RFID_E_NOTAG) ...\r\n")
string(APPEND cs "namespace Orva.Rfid\r\n{\r\n    public enum OrvaRfidCode : short\r\n    {\r\n")
set(h "/* SPDX-License-Identifier: MIT */\n/* ${notice}\n   Every method returns a short; compare it with these. */\n")
string(APPEND h "#ifndef ORVA_RFID_CODES_H\n#define ORVA_RFID_CODES_H\n\nenum OrvaRfidCode {\n")

foreach(row ${rows})
  string(REGEX MATCH "ORVA_CODE_ROW\\(([0-9]+), ([A-Z_]+), (\"([^\"]*)\"|nullptr)\\)" _ "${row}")
  set(value ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(english "${CMAKE_MATCH_4}")
  if(english STREQUAL "")
    set(vb_note "")
    set(c_note "")
  else()
    set(vb_note "  ' ${english}")
    set(c_note "  /* ${english} */")
  endif()
  string(APPEND bas "Public Const ${name} As Integer = ${value}${vb_note}\r\n")
  string(APPEND vbs "Const ${name} = ${value}${vb_note}\r\n")
  string(APPEND cs "        ${name} = ${value},${c_note}\r\n")
  string(APPEND h "    ${name} = ${value},${c_note}\n")
endforeach()
string(APPEND cs "    }\r\n}\r\n")
string(APPEND h "};\n\n#endif\n")

file(MAKE_DIRECTORY ${OUTPUT_DIR})
# Windows files with Windows line ends; the C header is read by compilers of both systems.
foreach(pair "OrvaRfidCodes.bas;bas" "OrvaRfidCodes.vbs;vbs" "OrvaRfidCodes.cs;cs" "orva_rfid_codes.h;h")
  list(GET pair 0 file)
  list(GET pair 1 var)
  file(WRITE ${OUTPUT_DIR}/${file}.tmp "${${var}}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT_DIR}/${file}.tmp ${OUTPUT_DIR}/${file})
  file(REMOVE ${OUTPUT_DIR}/${file}.tmp)
endforeach()
