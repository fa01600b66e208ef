; SPDX-License-Identifier: MIT
; The Windows installer of the ORVA RFID control, one file for 32-bit and 64-bit Windows.
;
; It installs for all users of the computer, into Program Files:
;   the 32-bit ORVA_RFID.OCX   into the 32-bit Program Files ("Program Files (x86)" on 64-bit
;                              Windows), registered by the 32-bit regsvr32 in the 32-bit view;
;   the 64-bit ORVA_RFID.OCX   on 64-bit Windows, into the 64-bit Program Files, registered by
;                              the 64-bit regsvr32 in the 64-bit view;
;   orva-rfid.exe              of the system's width, the samples with the result-code
;                              constants of each language beside them, the reference (docs\,
;                              HTML), README.txt and the uninstaller, beside the control of the
;                              system's width;
;   the Start-menu entries     "ORVA RFID Reference" (docs\index.html) and "ORVA RFID Samples"
;                              (the samples folder), in the all-users Start menu.
; /D= (or the wizard's folder page) chooses the folder of the 64-bit side, and of everything on
; 32-bit Windows; the 32-bit control of 64-bit Windows always goes into the 32-bit Program Files.
; A failed registration undoes the whole installation. The uninstaller unregisters both
; controls and removes every file and key the installer wrote, from the folders that the
; uninstall entry names, wherever the uninstaller itself lies.
;
; A file that a program has in use is replaced or removed at the next restart: setup and the
; uninstaller then exit with 3010 (ERROR_SUCCESS_REBOOT_REQUIRED) and say that a restart
; completes the work. After such an uninstallation the uninstall entry stays until the restart
; has removed the files: a RunOnce command deletes it then. A file that can be neither
; replaced nor scheduled fails the installation (exit code 2) and keeps the earlier one.
;
; make_installer.cmake builds it; makensis gets these symbols with -D:
;   ORVA_VERSION      the project's version (x.y.z)
;   ORVA_OCX32        the 32-bit ORVA_RFID.OCX       ORVA_TOOL32  the 32-bit orva-rfid.exe
;   ORVA_OCX64        the 64-bit ORVA_RFID.OCX       ORVA_TOOL64  the 64-bit orva-rfid.exe
;   ORVA_SOURCE_DIR   the source tree (the control's identities)
;   ORVA_README       README.txt of this folder, with Windows line ends
;   ORVA_FILES_NSH    the generated macros that install and remove the samples, the constants
;                     and the reference's pages
;   ORVA_OUTFILE      the installer to write

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include MUI2.nsh
!include "${ORVA_FILES_NSH}"

!define ORVA_NAME "ORVA RFID Control"
!define ORVA_PUBLISHER "Velmar"
!define ORVA_FOLDER "ORVA RFID"
; The entry under "Apps & features", in the 64-bit view on 64-bit Windows.
!define ORVA_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVA_RFID"
; The control's class, from its one source of identities: whether a view still has the control
; registered, and from which file.
!searchparse /file "${ORVA_SOURCE_DIR}/control/win32/ORVA_RFID_guids.h" \
  "#define ORVA_RFID_CLSID_CONTROL " ORVA_CLSID_CONTROL
!define ORVA_INPROC_KEY "CLSID\{${ORVA_CLSID_CONTROL}}\InprocServer32"
; Exit code of a run without administrator rights: ERROR_ELEVATION_REQUIRED.
!define ORVA_EXIT_NOT_ADMIN 740
; Exit code of an installation or uninstallation that failed and was undone (NSIS: aborted).
!define ORVA_EXIT_FAILED 2
; Exit code of work that a restart completes: ERROR_SUCCESS_REBOOT_REQUIRED.
!define ORVA_EXIT_RESTART 3010
; The command that removes the uninstall entry at the next restart, after the files.
!define ORVA_RUNONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
!define ORVA_RUNONCE_VALUE "ORVA_RFID uninstall entry"
; The folder of the Start-menu entries, in the all-users Start menu, and the reference's first
; page, which the entry "ORVA RFID Reference" and the uninstall entry's links open.
!define ORVA_MENU_FOLDER "$SMPROGRAMS\${ORVA_FOLDER}"
!define ORVA_REFERENCE_INDEX "docs\index.html"
; The name under which a file in use waits beside it for the next restart.
!define ORVA_PENDING_SUFFIX ".orva-new"

Name "${ORVA_NAME} ${ORVA_VERSION}"
OutFile "${ORVA_OUTFILE}"
BrandingText "${ORVA_NAME} ${ORVA_VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${ORVA_VERSION}.0"
VIAddVersionKey ProductName "${ORVA_NAME}"
VIAddVersionKey CompanyName "${ORVA_PUBLISHER}"
VIAddVersionKey FileDescription "${ORVA_NAME} Setup"
VIAddVersionKey FileVersion "${ORVA_VERSION}"
VIAddVersionKey ProductVersion "${ORVA_VERSION}"
VIAddVersionKey LegalCopyright "${ORVA_PUBLISHER}"

; The folder of the 32-bit control; the same as $INSTDIR on 32-bit Windows.
Var Dir32
; The regsvr32 that registers 32-bit controls.
Var Regsvr32

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Setup installs the ORVA RFID control for all users of this \
computer: ORVA_RFID.OCX for 32-bit programs and, on 64-bit Windows, for 64-bit programs, the \
command-line tool orva-rfid.exe, the samples and a readme, into Program Files. It registers \
the controls, so that every host can create ORVARFID.ORVARFIDCtrl.1.$\r$\n$\r$\nSetup needs \
administrator rights.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs the control for 64-bit programs, the \
command-line tool, the samples and the readme into this folder. The control for 32-bit programs \
goes into $PROGRAMFILES32\${ORVA_FOLDER}."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; ---- helpers, for the installer (UN "") and the uninstaller (UN "un.") ----
; The functions take their arguments in $R1 (the control's width, 32 or 64), $R2 (arguments of
; regsvr32) and $R3 (the control's file), and give their result in $R0.

!define ORVA_NOT_ADMIN_TEXT "the ORVA RFID control for all users of this computer needs \
administrator rights.$\r$\n$\r$\nStart it again with $\"Run as administrator$\" or from an \
elevated prompt."

; Refuses to go on without administrator rights: the controls register for the whole machine.
!macro ORVA_RequireAdmin WHAT
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_OK|MB_ICONSTOP "${WHAT} ${ORVA_NOT_ADMIN_TEXT}" /SD IDOK
    SetErrorLevel ${ORVA_EXIT_NOT_ADMIN}
    Quit
  ${EndIf}
!macroend

; The registry view of the uninstall entry and which regsvr32 registers 32-bit controls.
!macro ORVA_Views
  ${If} ${RunningX64}
    StrCpy $Regsvr32 "$WINDIR\SysWOW64\regsvr32.exe"
    SetRegView 64
  ${Else}
    StrCpy $Regsvr32 "$SYSDIR\regsvr32.exe"
  ${EndIf}
!macroend

; Where the 32-bit control goes, once $INSTDIR is known: the 32-bit Program Files on 64-bit
; Windows, $INSTDIR itself on 32-bit Windows.
!macro ORVA_Dir32
  ${If} ${RunningX64}
    StrCpy $Dir32 "$PROGRAMFILES32\${ORVA_FOLDER}"
  ${Else}
    StrCpy $Dir32 "$INSTDIR"
  ${EndIf}
!macroend

; Removes a folder when it is empty; when files in it wait for removal at the next restart,
; the folder goes at that restart after them.
!macro ORVA_RMDir FOLDER
  IfRebootFlag 0 +3
    RMDir /REBOOTOK "${FOLDER}"
    Goto +2
    RMDir "${FOLDER}"
!macroend

; Writes NAME from SOURCE into $OUTDIR. When the file there is in use, the new one waits
; beside it under a temporary name and replaces it at the next restart (the reboot flag).
; When neither works, the installation fails and keeps the earlier one (FileFailed).
!macro ORVA_File NAME SOURCE
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  ${If} ${Errors}
    StrCpy $R5 "$OUTDIR\${NAME}"
    File "/oname=${NAME}${ORVA_PENDING_SUFFIX}" "${SOURCE}"
    ${If} ${Errors}
      Call FileFailed
    ${EndIf}
    Rename /REBOOTOK "$R5${ORVA_PENDING_SUFFIX}" "$R5"
    ${If} ${Errors}
      Call FileFailed
    ${EndIf}
    DetailPrint "$R5 is in use: the new file replaces it at the next restart."
  ${EndIf}
!macroend

; One step of UnregisterAll: unregisters the control of width WIDTH from FILE; stops there
; when it stays registered.
!macro ORVA_UnregisterFrom UN WIDTH FILE
  StrCpy $R1 ${WIDTH}
  StrCpy $R3 "${FILE}"
  Call ${UN}Unregister
  StrCmp $R0 1 0 done
!macroend

!macro ORVA_Functions UN
  ; Runs the regsvr32 of width $R1 silently with the arguments $R2: its exit code, or "none"
  ; when it did not start.
  Function ${UN}Regsvr32
    ${If} $R1 == 64
      ; A 32-bit installer sees SysWOW64 as System32 unless the redirection is off.
      ${DisableX64FSRedirection}
      ClearErrors
      ExecWait '"$WINDIR\System32\regsvr32.exe" /s $R2' $R0
      IfErrors 0 +2
        StrCpy $R0 "none"
      ${EnableX64FSRedirection}
    ${Else}
      ClearErrors
      ExecWait '"$Regsvr32" /s $R2' $R0
      IfErrors 0 +2
        StrCpy $R0 "none"
    ${EndIf}
    DetailPrint "$R1-bit regsvr32 /s $R2: exit code $R0"
  FunctionEnd

  ; Whether the registry view of width $R1 has the control registered from the file $R3:
  ; 1 or 0.
  Function ${UN}RegisteredFrom
    ${If} ${RunningX64}
      ${If} $R1 == 32
        SetRegView 32
      ${Else}
        SetRegView 64
      ${EndIf}
    ${EndIf}
    ClearErrors
    ReadRegStr $R0 HKCR "${ORVA_INPROC_KEY}" ""
    ${If} ${Errors}
      StrCpy $R0 0
    ${ElseIf} $R0 == $R3
      StrCpy $R0 1
    ${Else}
      StrCpy $R0 0
    ${EndIf}
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
  FunctionEnd

  ; Unregisters the control of width $R1 when its view has it registered from the file $R3:
  ; 1 when the view no longer has it from that file, else 0.
  Function ${UN}Unregister
    Call ${UN}RegisteredFrom
    ${If} $R0 == 1
      StrCpy $R2 '/u "$R3"'
      Call ${UN}Regsvr32
      Call ${UN}RegisteredFrom
    ${EndIf}
    IntOp $R0 1 - $R0
  FunctionEnd

  ; Unregisters the controls of the installation in these folders, if any: 1 when no view
  ; has the control from these files any more, else 0 (and $R1 and $R3 name the view and the
  ; file that stayed). Each view is asked about both files: a regsvr32 given a module of the
  ; other width hands it to the regsvr32 of that width, which registers it in its own view.
  Function ${UN}UnregisterAll
    ${If} ${RunningX64}
      !insertmacro ORVA_UnregisterFrom "${UN}" 64 "$INSTDIR\ORVA_RFID.OCX"
      !insertmacro ORVA_UnregisterFrom "${UN}" 64 "$Dir32\ORVA_RFID.OCX"
      !insertmacro ORVA_UnregisterFrom "${UN}" 32 "$INSTDIR\ORVA_RFID.OCX"
    ${EndIf}
    !insertmacro ORVA_UnregisterFrom "${UN}" 32 "$Dir32\ORVA_RFID.OCX"
  done:
  FunctionEnd

  ; Removes every file and folder the installer writes, and none that it does not. A file in
  ; use goes at the next restart (the reboot flag says so), and so do its folders.
  Function ${UN}RemoveFiles
    Delete /REBOOTOK "$Dir32\ORVA_RFID.OCX"
    Delete /REBOOTOK "$INSTDIR\ORVA_RFID.OCX"
    Delete /REBOOTOK "$INSTDIR\orva-rfid.exe"
    Delete /REBOOTOK "$INSTDIR\README.txt"
    !insertmacro ORVA_REMOVE_FILES
    Delete "${ORVA_MENU_FOLDER}\ORVA RFID Reference.lnk"
    Delete "${ORVA_MENU_FOLDER}\ORVA RFID Samples.lnk"
    RMDir "${ORVA_MENU_FOLDER}"
    Delete /REBOOTOK "$INSTDIR\uninstall.exe"
    !insertmacro ORVA_RMDir "$INSTDIR"
    !insertmacro ORVA_RMDir "$Dir32"
  FunctionEnd
!macroend
!insertmacro ORVA_Functions ""
!insertmacro ORVA_Functions "un."

; ---- installer ----

; Stops setup before it changes anything: says why ($R4) and exits with 2.
Function Refuse
  MessageBox MB_OK|MB_ICONSTOP "$R4" /SD IDOK
  SetErrorLevel ${ORVA_EXIT_FAILED}
  Quit
FunctionEnd

Function .onInit
  SetShellVarContext all
  !insertmacro ORVA_RequireAdmin "Installing"
  !insertmacro ORVA_Views
  ; An uninstallation that waits for a restart would remove at that restart what this one
  ; installs.
  ClearErrors
  ReadRegStr $0 HKLM "${ORVA_RUNONCE_KEY}" "${ORVA_RUNONCE_VALUE}"
  ${IfNot} ${Errors}
    StrCpy $R4 "The ORVA RFID control was removed, and a restart of Windows completes the \
removal. Restart Windows, then run setup again."
    Call Refuse
  ${EndIf}
  ; One installation at a time: without /D= setup goes where an earlier one is, else into
  ; Program Files; /D= elsewhere than an earlier installation is refused.
  ClearErrors
  ReadRegStr $0 HKLM "${ORVA_UNINSTALL_KEY}" "InstallLocation"
  ${If} ${Errors}
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\${ORVA_FOLDER}"
    ${EndIf}
  ${ElseIf} $INSTDIR == ""
    StrCpy $INSTDIR $0
  ${ElseIf} $INSTDIR != $0
    StrCpy $R4 "The ORVA RFID control is installed in $0. Remove it first (Settings > Apps), or \
install into that folder."
    Call Refuse
  ${EndIf}
FunctionEnd


; Registers the control of width $R1 from the file $R3: "" on success, else the reason.
; Success is regsvr32's exit code 0 and the view of the width having the control from the file.
Function Register
  StrCpy $R2 '"$R3"'
  Call Regsvr32
  ${If} $R0 == 0
    Call RegisteredFrom
    ${If} $R0 == 1
      StrCpy $R0 ""
    ${Else}
      StrCpy $R0 "regsvr32 reported success, but the $R1-bit programs do not get the control \
from this file (a module of the other width?)"
    ${EndIf}
  ${ElseIf} $R0 == "none"
    StrCpy $R0 "regsvr32 did not start"
  ${ElseIf} $R0 == 3
    StrCpy $R0 "Windows could not load the file (regsvr32 exit code 3)"
  ${ElseIf} $R0 == 4
    StrCpy $R0 "the file has no DllRegisterServer (regsvr32 exit code 4)"
  ${ElseIf} $R0 == 5
    StrCpy $R0 "its DllRegisterServer failed (regsvr32 exit code 5)"
  ${Else}
    StrCpy $R0 "regsvr32 exit code $R0"
  ${EndIf}
FunctionEnd

; The registration of the control of width $R1 from $R3 failed for the reason $R0: unregister
; what did register, remove every file and the entry of an earlier installation in these
; folders, say why, and stop.
Function Fail
  StrCpy $R4 "The $R1-bit control $R3 could not be registered: $R0."
  ; A folder cannot go while it is setup's working folder.
  SetOutPath "$TEMP"
  Call UnregisterAll
  Call RemoveFiles
  DeleteRegKey HKLM "${ORVA_UNINSTALL_KEY}"
  DetailPrint "$R4"
  MessageBox MB_OK|MB_ICONSTOP "$R4$\r$\n$\r$\nSetup has removed everything it installed: the \
ORVA RFID control is not installed." /SD IDOK
  SetErrorLevel ${ORVA_EXIT_FAILED}
  Abort
FunctionEnd

; A file in use ($R5) could be neither replaced nor scheduled for the next restart: the
; earlier installation keeps working (its controls registered again from the files in place),
; or, without one, everything written so far goes; say why and stop.
Function FileFailed
  StrCpy $R4 "Setup could not replace $R5, which a program has in use, nor arrange its \
replacement at the next restart."
  Delete "$R5${ORVA_PENDING_SUFFIX}"
  SetOutPath "$TEMP"
  DetailPrint "$R4"
  ClearErrors
  ReadRegStr $0 HKLM "${ORVA_UNINSTALL_KEY}" "InstallLocation"
  ${If} ${Errors}
    Call UnregisterAll
    Call RemoveFiles
    StrCpy $R4 "$R4$\r$\n$\r$\nSetup has removed everything it installed: the ORVA RFID \
control is not installed."
  ${Else}
    StrCpy $R1 32
    StrCpy $R3 "$Dir32\ORVA_RFID.OCX"
    Call Register
    ${If} ${RunningX64}
      StrCpy $R1 64
      StrCpy $R3 "$INSTDIR\ORVA_RFID.OCX"
      Call Register
    ${EndIf}
    StrCpy $R4 "$R4$\r$\n$\r$\nThe earlier installation stays. Close the programs that use \
the control and run setup again."
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP "$R4" /SD IDOK
  SetErrorLevel ${ORVA_EXIT_FAILED}
  Abort
FunctionEnd

Section "-ORVA RFID"
  !insertmacro ORVA_Dir32
  ; An earlier installation in these folders: its registrations go before its files change.
  Call UnregisterAll

  ; A file in use is skipped with the error flag set (ORVA_File), not asked about.
  SetOverwrite try
  SetOutPath "$Dir32"
  !insertmacro ORVA_File "ORVA_RFID.OCX" "${ORVA_OCX32}"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    !insertmacro ORVA_File "ORVA_RFID.OCX" "${ORVA_OCX64}"
    !insertmacro ORVA_File "orva-rfid.exe" "${ORVA_TOOL64}"
  ${Else}
    !insertmacro ORVA_File "orva-rfid.exe" "${ORVA_TOOL32}"
  ${EndIf}
  !insertmacro ORVA_File "README.txt" "${ORVA_README}"
  !insertmacro ORVA_INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Start-menu entries of all users (.onInit chose the all-users context).
  CreateDirectory "${ORVA_MENU_FOLDER}"
  CreateShortcut "${ORVA_MENU_FOLDER}\ORVA RFID Reference.lnk" "$INSTDIR\${ORVA_REFERENCE_INDEX}"
  CreateShortcut "${ORVA_MENU_FOLDER}\ORVA RFID Samples.lnk" "$INSTDIR\samples"

  StrCpy $R1 32
  StrCpy $R3 "$Dir32\ORVA_RFID.OCX"
  Call Register
  ${If} $R0 != ""
    Call Fail
  ${EndIf}
  ${If} ${RunningX64}
    StrCpy $R1 64
    StrCpy $R3 "$INSTDIR\ORVA_RFID.OCX"
    Call Register
    ${If} $R0 != ""
      Call Fail
    ${EndIf}
  ${EndIf}

  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "DisplayName" "${ORVA_NAME}"
  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "DisplayVersion" "${ORVA_VERSION}"
  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "Publisher" "${ORVA_PUBLISHER}"
  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ORVA_RFID.OCX,0"
  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "HelpLink" "$INSTDIR\${ORVA_REFERENCE_INDEX}"
  WriteRegStr HKLM "${ORVA_UNINSTALL_KEY}" "URLInfoAbout" "$INSTDIR\${ORVA_REFERENCE_INDEX}"
  WriteRegDWORD HKLM "${ORVA_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ORVA_UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KiB, of both folders on 64-bit Windows.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${If} $Dir32 != $INSTDIR
    ${GetSize} "$Dir32" "/S=0K" $1 $2 $3
    IntOp $0 $0 + $1
  ${EndIf}
  WriteRegDWORD HKLM "${ORVA_UNINSTALL_KEY}" "EstimatedSize" $0

  IfRebootFlag 0 done
    DetailPrint "A program has the ORVA RFID control or one of its files in use: restart \
Windows to complete the installation."
    SetErrorLevel ${ORVA_EXIT_RESTART}
  done:
SectionEnd

; ---- uninstaller ----

Function un.onInit
  SetShellVarContext all
  !insertmacro ORVA_RequireAdmin "Removing"
  !insertmacro ORVA_Views
  ; The folder of the installation is the one its entry names, not the one this program lies
  ; in: a copy of the uninstaller elsewhere removes nothing of that folder.
  ClearErrors
  ReadRegStr $INSTDIR HKLM "${ORVA_UNINSTALL_KEY}" "InstallLocation"
  ${If} ${Errors}
  ${OrIf} $INSTDIR == ""
    MessageBox MB_OK|MB_ICONSTOP "The ORVA RFID control is not installed on this computer: there \
is nothing to remove." /SD IDOK
    SetErrorLevel ${ORVA_EXIT_FAILED}
    Quit
  ${EndIf}
  !insertmacro ORVA_Dir32
FunctionEnd

; The uninstaller runs as a copy of itself in a folder of its own in the temporary folder
; (~nsuN.tmp), which is deleted at the next restart; the folder goes then too.
!macro ORVA_RemoveOwnCopyAtRestart
  ${If} $EXEDIR != $INSTDIR
    ${GetFileName} "$EXEDIR" $0
    StrCpy $0 $0 4
    ${If} $0 == "~nsu"
      IfRebootFlag 0 +3
        StrCpy $1 1
        Goto +2
        StrCpy $1 0
      RMDir /REBOOTOK "$EXEDIR"
      SetRebootFlag false
      ${If} $1 == 1
        SetRebootFlag true
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

Section "Uninstall"
  Call un.UnregisterAll
  ${If} $R0 != 1
    ; The files stay, so that the uninstallation can run again once the cause is gone.
    StrCpy $R4 "The $R1-bit control $R3 could not be unregistered."
    DetailPrint "$R4"
    MessageBox MB_OK|MB_ICONSTOP "$R4$\r$\n$\r$\nThe ORVA RFID control stays installed." /SD IDOK
    SetErrorLevel ${ORVA_EXIT_FAILED}
    Abort
  ${EndIf}
  Call un.RemoveFiles
  IfRebootFlag 0 gone
    ; The entry stays until the restart has removed the files; then this command deletes it.
    ${If} ${RunningX64}
      WriteRegStr HKLM "${ORVA_RUNONCE_KEY}" "${ORVA_RUNONCE_VALUE}" \
        '"$WINDIR\System32\reg.exe" delete "HKLM\${ORVA_UNINSTALL_KEY}" /f /reg:64'
    ${Else}
      WriteRegStr HKLM "${ORVA_RUNONCE_KEY}" "${ORVA_RUNONCE_VALUE}" \
        '"$SYSDIR\reg.exe" delete "HKLM\${ORVA_UNINSTALL_KEY}" /f'
    ${EndIf}
    StrCpy $R4 "A program has the ORVA RFID control or one of its files in use: they are removed \
at the next restart of Windows, which completes the removal."
    DetailPrint "$R4"
    MessageBox MB_OK|MB_ICONINFORMATION "$R4" /SD IDOK
    SetErrorLevel ${ORVA_EXIT_RESTART}
    Goto removed
  gone:
    DeleteRegKey HKLM "${ORVA_UNINSTALL_KEY}"
  removed:
  !insertmacro ORVA_RemoveOwnCopyAtRestart
SectionEnd
