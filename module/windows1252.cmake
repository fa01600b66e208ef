# SPDX-License-Identifier: MIT
# Writes INPUT (UTF-8) to OUTPUT in Windows-1252: the German letters that the
# type library's help strings use become single bytes. Any other non-ASCII
# character is an error, so nothing reaches the library mangled.
#   cmake -DINPUT=<file> -DOUTPUT=<file> -P windows1252.cmake
file(READ "${INPUT}" text)
foreach(pair "ä;228" "ö;246" "ü;252" "Ä;196" "Ö;214" "Ü;220" "ß;223")
  list(GET pair 0 letter)
  list(GET pair 1 code)
  string(ASCII ${code} byte)
  string(REPLACE "${letter}" "${byte}" text "${text}")
endforeach()
# What is left of UTF-8 shows as continuation bytes (0x80 to 0xBF), which no
# letter above becomes.
string(ASCII 128 first)
string(ASCII 191 last)
string(REGEX MATCH "[${first}-${last}]" leftover "${text}")
if(leftover)
  message(FATAL_ERROR "${INPUT}: a non-ASCII character other than the German letters above")
endif()
file(WRITE "${OUTPUT}" "${text}")
