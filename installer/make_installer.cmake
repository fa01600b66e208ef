# Builds the Windows installer: writes the readme with Windows line ends and the macros that
# install and remove the sample files (those of Windows hosts, so that the uninstaller removes
# exactly what the installer wrote), then runs makensis on ORVA_RFID.nsi.
#
#   cmake -DMAKENSIS=makensis -DSOURCE_DIR=<source tree> -DVERSION=x.y.z
#         -DOCX32=<32-bit ORVA_RFID.OCX> -DTOOL32=<32-bit orva-rfid.exe>
#         -DOCX64=<64-bit ORVA_RFID.OCX> -DTOOL64=<64-bit orva-rfid.exe>
#         -DOUTPUT=<installer to write> -DWORK_DIR=<folder for the generated macros>
#         -P make_installer.cmake
#
# installer/CMakeLists.txt runs it for the build; the wine tests run it with other files to
# build installers whose registration fails.
foreach(var MAKENSIS SOURCE_DIR VERSION OCX32 TOOL32 OCX64 TOOL64 OUTPUT WORK_DIR)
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

set(samples_dir ${SOURCE_DIR}/samples)
file(GLOB_RECURSE samples LIST_DIRECTORIES false RELATIVE ${samples_dir} ${samples_dir}/*)
# The samples of Windows hosts: not the build's CMakeLists.txt, not the Linux program.
list(FILTER samples EXCLUDE REGEX "^(CMakeLists\\.txt|linux/.*)$")
list(SORT samples)
set(install "!macro ORVA_INSTALL_SAMPLES\n")
set(remove "!macro ORVA_REMOVE_SAMPLES\n")
set(folders "")
set(current_folder "")
foreach(sample IN LISTS samples)
  get_filename_component(folder "${sample}" DIRECTORY)
  set(target "samples")
  if(folder)
    string(REPLACE "/" "\\" folder_win "${folder}")
    set(target "samples\\${folder_win}")
  endif()
  nsis_text(target "${target}")
  if(NOT target STREQUAL current_folder)
    string(APPEND install "  SetOutPath \"$INSTDIR\\${target}\"\n")
    set(current_folder "${target}")
    list(APPEND folders "${target}")
  endif()
  get_filename_component(name "${sample}" NAME)
  nsis_text(name "${name}")
  nsis_text(source "${samples_dir}/${sample}")
  string(APPEND install "  !insertmacro ORVA_File \"${name}\" \"${source}\"\n")
  string(APPEND remove "  Delete /REBOOTOK \"$INSTDIR\\${target}\\${name}\"\n")
endforeach()
# Folders deepest first; each goes only when it is empty. The samples folder itself is
# removed last.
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
set(samples_nsh ${WORK_DIR}/samples.nsh)
file(WRITE ${samples_nsh} "; The sample files, written by make_installer.cmake.\n${install}${remove}")

# Warnings are errors, as in the rest of the build.
execute_process(
  COMMAND ${MAKENSIS} -V2 -WX
    -DORVA_VERSION=${VERSION}
    -DORVA_OCX32=${OCX32} -DORVA_TOOL32=${TOOL32}
    -DORVA_OCX64=${OCX64} -DORVA_TOOL64=${TOOL64}
    -DORVA_SOURCE_DIR=${SOURCE_DIR}
    -DORVA_README=${readme_txt}
    -DORVA_SAMPLES_NSH=${samples_nsh}
    -DORVA_OUTFILE=${OUTPUT}
    ${SOURCE_DIR}/installer/ORVA_RFID.nsi
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "makensis failed (${rc})")
endif()
