# SPDX-License-Identifier: MIT
# Builds the Windows installer: writes the readme with Windows line ends and the macros that
# install and remove the sample files, the constants beside each language's samples and the
# pages of the reference (so that the uninstaller removes exactly what the installer wrote),
# then runs makensis on ORVA_RFID.nsi.
#
#   cmake -DMAKENSIS=makensis -DSOURCE_DIR=<source tree> -DVERSION=x.y.z
#         -DOCX32=<32-bit ORVA_RFID.OCX> -DTOOL32=<32-bit orva-rfid.exe>
#         -DOCX64=<64-bit ORVA_RFID.OCX> -DTOOL64=<64-bit orva-rfid.exe>
#         -DSDK_DIR=<the host-language constants> -DDOCS_DIR=<the HTML pages of the reference>
#         -DOUTPUT=<installer to write> -DWORK_DIR=<folder for the generated macros>
#         -P make_installer.cmake
#
# installer/CMakeLists.txt runs it for the build; the wine tests run it with other files to
# build installers whose registration fails.
foreach(var MAKENSIS SOURCE_DIR VERSION OCX32 TOOL32 OCX64 TOOL64 SDK_DIR DOCS_DIR OUTPUT WORK_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "make_installer.cmake: -D${var}=... is missing")
  endif()
endforeach()
foreach(file OCX32 TOOL32 OCX64 TOOL64)
  if(NOT EXISTS "${${file}}")
    message(FATAL_ERROR "make_installer.cmake: ${file} ${${file}} does not exist")
  endif()
endforeach()

# In NSIS text a $ starts a variable: "$$" is a dollar sign.
function(nsis_text out text)
  string(REPLACE "$" "$$" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Every file beside the programs, as "FOLDER|NAME|SOURCE" with FOLDER relative to $INSTDIR.
set(entries "")
set(samples_dir ${SOURCE_DIR}/samples)
file(GLOB_RECURSE samples LIST_DIRECTORIES false RELATIVE ${samples_dir} ${samples_dir}/*)
# The samples of Windows hosts: not the build's CMakeLists.txt, not the Linux program.
list(FILTER samples EXCLUDE REGEX "^(CMakeLists\\.txt|linux/.*)$")
foreach(sample IN LISTS samples)
  get_filename_component(folder "${sample}" DIRECTORY)
  get_filename_component(name "${sample}" NAME)
  set(target "samples")
  if(folder)
    set(target "samples/${folder}")
  endif()
  list(APPEND entries "${target}|${name}|${samples_dir}/${sample}")
endforeach()
# The result-code constants, each beside its language's samples.
foreach(constants vbscript/OrvaRfidCodes.vbs vba/OrvaRfidCodes.bas csharp/OrvaRfidCodes.cs
                  cpp/orva_rfid_codes.h)
  get_filename_component(folder "${constants}" DIRECTORY)
  get_filename_component(name "${constants}" NAME)
  if(NOT EXISTS "${SDK_DIR}/${name}")
    message(FATAL_ERROR "make_installer.cmake: no ${name} in ${SDK_DIR}")
  endif()
  list(APPEND entries "samples/${folder}|${name}|${SDK_DIR}/${name}")
endforeach()
# The reference: its pages and their style sheet.
file(GLOB docs LIST_DIRECTORIES false RELATIVE ${DOCS_DIR} ${DOCS_DIR}/*.html ${DOCS_DIR}/*.css)
list(FIND docs "index.html" index)
if(index LESS 0)
  message(FATAL_ERROR "make_installer.cmake: no index.html in ${DOCS_DIR}")
endif()
foreach(page IN LISTS docs)
  list(APPEND entries "docs|${page}|${DOCS_DIR}/${page}")
endforeach()
list(SORT entries)

set(install "!macro ORVA_INSTALL_FILES\n")
set(remove "!macro ORVA_REMOVE_FILES\n")
set(folders "")
set(current_folder "")
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 folder)
  list(GET parts 1 name)
  list(GET parts 2 source)
  string(REPLACE "/" "\\" target "${folder}")
  nsis_text(target "${target}")
  if(NOT target STREQUAL current_folder)
    string(APPEND install "  SetOutPath \"$INSTDIR\\${target}\"\n")
    set(current_folder "${target}")
    list(APPEND folders "${target}")
  endif()
  nsis_text(name "${name}")
  nsis_text(source "${source}")
  string(APPEND install "  !insertmacro ORVA_File \"${name}\" \"${source}\"\n")
  string(APPEND remove "  Delete /REBOOTOK \"$INSTDIR\\${target}\\${name}\"\n")
endforeach()
# Folders deepest first; each goes only when it is empty. The samples folder itself is
# removed after its subfolders.
list(APPEND folders "samples")
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  string(APPEND remove "  !insertmacro ORVA_RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND remove "!macroend\n")

file(MAKE_DIRECTORY ${WORK_DIR})
# The readme with Windows line ends, as every editor there shows them.
file(READ ${SOURCE_DIR}/installer/README.txt readme)
string(REPLACE "\r\n" "\n" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
set(readme_txt ${WORK_DIR}/README.txt)
file(WRITE ${readme_txt} "${readme}")
set(files_nsh ${WORK_DIR}/files.nsh)
file(WRITE ${files_nsh} "; The samples, constants and reference pages, written by make_installer.cmake.\n${install}${remove}")

# Warnings are errors, as in the rest of the build.
execute_process(
  COMMAND ${MAKENSIS} -V2 -WX
    -DORVA_VERSION=${VERSION}
    -DORVA_OCX32=${OCX32} -DORVA_TOOL32=${TOOL32}
    -DORVA_OCX64=${OCX64} -DORVA_TOOL64=${TOOL64}
    -DORVA_SOURCE_DIR=${SOURCE_DIR}
    -DORVA_README=${readme_txt}
    -DORVA_FILES_NSH=${files_nsh}
    -DORVA_OUTFILE=${OUTPUT}
    ${SOURCE_DIR}/installer/ORVA_RFID.nsi
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "makensis failed (${rc})")
endif()
