; The Windows installer of the ORVA RFID control, one file for 32-bit and 64-bit Windows.
;
; It installs for all users of the computer, into Program Files:
;   the 32-bit ORVA_RFID.OCX   into the 32-bit Program Files ("Program Files (x86)" on 64-bit
;                              Windows), registered by the 32-bit regsvr32 in the 32-bit view;
;   the 64-bit ORVA_RFID.OCX   on 64-bit Windows, into the 64-bit Program Files, registered by
;                              the 64-bit regsvr32 in the 64-bit view;
;   orva-rfid.exe              of the system's width, the samples, README.txt and the
;                              uninstaller, beside the control of the system's width.
; A failed registration undoes the whole installation. The uninstaller unregisters both
; controls and removes every file and key the installer wrote.
;
; make_installer.cmake builds it; makensis gets these symbols with -D:
;   ORVA_VERSION      the project's version (x.y.z)
;   ORVA_OCX32        the 32-bit ORVA_RFID.OCX       ORVA_TOOL32  the 32-bit orva-rfid.exe
;   ORVA_OCX64        the 64-bit ORVA_RFID.OCX       ORVA_TOOL64  the 64-bit orva-rfid.exe
;   ORVA_SOURCE_DIR   the source tree (the control's identities)
;   ORVA_README       README.txt of this folder, with Windows line ends
;   ORVA_SAMPLES_NSH  the generated macros that install and remove the sample files
;   ORVA_OUTFILE      the installer to write

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include MUI2.nsh
!include "${ORVA_SAMPLES_NSH}"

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

; Where the 32-bit control goes and which regsvr32 registers it; the registry view of the
; uninstall entry. The uninstaller's $INSTDIR is the folder it runs from.
!macro ORVA_Folders
  StrCpy $Dir32 "$PROGRAMFILES32\${ORVA_FOLDER}"
  ${If} ${RunningX64}
    StrCpy $Regsvr32 "$WINDIR\SysWOW64\regsvr32.exe"
    SetRegView 64
  ${Else}
    StrCpy $Regsvr32 "$SYSDIR\regsvr32.exe"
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

  ; Removes every file and folder the installer writes, and none that it does not.
  Function ${UN}RemoveFiles
    Delete "$Dir32\ORVA_RFID.OCX"
    Delete "$INSTDIR\ORVA_RFID.OCX"
    Delete "$INSTDIR\orva-rfid.exe"
    Delete "$INSTDIR\README.txt"
    !insertmacro ORVA_REMOVE_SAMPLES
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$Dir32"
  FunctionEnd
!macroend
!insertmacro ORVA_Functions ""
!insertmacro ORVA_Functions "un."

; ---- installer ----

Function .onInit
  SetShellVarContext all
  !insertmacro ORVA_RequireAdmin "Installing"
  ${If} ${RunningX64}
    StrCpy $INSTDIR "$PROGRAMFILES64\${ORVA_FOLDER}"
  ${Else}
    StrCpy $INSTDIR "$PROGRAMFILES\${ORVA_FOLDER}"
  ${EndIf}
  !insertmacro ORVA_Folders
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

Section "-ORVA RFID"
  ; An earlier installation in these folders: its registrations go before its files change.
  Call UnregisterAll

  SetOutPath "$Dir32"
  File "/oname=ORVA_RFID.OCX" "${ORVA_OCX32}"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "/oname=ORVA_RFID.OCX" "${ORVA_OCX64}"
    File "/oname=orva-rfid.exe" "${ORVA_TOOL64}"
  ${Else}
    File "/oname=orva-rfid.exe" "${ORVA_TOOL32}"
  ${EndIf}
  File "/oname=README.txt" "${ORVA_README}"
  !insertmacro ORVA_INSTALL_SAMPLES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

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
  WriteRegDWORD HKLM "${ORVA_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ORVA_UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KiB, of both folders on 64-bit Windows.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${If} $Dir32 != $INSTDIR
    ${GetSize} "$Dir32" "/S=0K" $1 $2 $3
    IntOp $0 $0 + $1
  ${EndIf}
  WriteRegDWORD HKLM "${ORVA_UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; ---- uninstaller ----

Function un.onInit
  SetShellVarContext all
  !insertmacro ORVA_RequireAdmin "Removing"
  !insertmacro ORVA_Folders
FunctionEnd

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
  DeleteRegKey HKLM "${ORVA_UNINSTALL_KEY}"
SectionEnd
