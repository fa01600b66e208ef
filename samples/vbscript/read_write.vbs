' SPDX-License-Identifier: MIT
' ORVA RFID from VBScript: every method of the control, one after the other.
'
' The script host loads the control of its own width. Register the control once (as
' administrator) with the regsvr32 of the same width as the script host you run it with:
'     %windir%\System32\regsvr32 ORVA_RFID.OCX      the 64-bit control (64-bit Windows)
'     %windir%\SysWOW64\regsvr32 ORVA_RFID.OCX      the 32-bit control (on 32-bit Windows:
'                                                   regsvr32 ORVA_RFID.OCX)
' Run it naming the COM port of the reader (default 1 = COM1):
'     %windir%\System32\cscript //nologo read_write.vbs 1     64-bit script host
'     %windir%\SysWOW64\cscript //nologo read_write.vbs 1     32-bit script host
' With /about it also shows the control's About box, which waits until you close it.
' Without a reader, run it against orva-rfid-sim (README: "The simulator from Windows"); the
' login uses password 0 of the simulator's tag, 0000000000000000.
'
' Every method returns a result code (RFID_OK is success), whose constants OrvaRfidCodes.vbs
' holds; it lies beside this script, which reads it first. GetErrorMsgEng / GetErrorMsgGer
' describe the code of the last call. String results come back through the variables you pass;
' a failed call leaves them alone.
Option Explicit

' The result-code constants (RFID_OK, RFID_E_PAGE, ...) from OrvaRfidCodes.vbs beside this script.
Dim fso, codesFile
Set fso = CreateObject("Scripting.FileSystemObject")
codesFile = fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "OrvaRfidCodes.vbs")
On Error Resume Next
ExecuteGlobal fso.OpenTextFile(codesFile).ReadAll
If Err.Number <> 0 Then
    WScript.Echo "cannot read the result codes of " & codesFile & ": " & Err.Description
    WScript.Quit 1
End If
On Error GoTo 0

Dim port, about, arg, rfid, rc, data, written, maker, product, version, serial, i, problems
port = 1
about = False
For i = 0 To WScript.Arguments.Count - 1
    arg = WScript.Arguments(i)
    If LCase(arg) = "/about" Then
        about = True
    ElseIf IsNumeric(arg) Then
        port = CInt(arg)
    End If
Next
problems = 0

Set rfid = CreateObject("ORVARFID.ORVARFIDCtrl.1")

' Prints the outcome of a call with the control's own message for its code; counts a result
' other than the expected one as a problem.
Sub Expect(what, rc, expected)
    Dim msg
    rfid.GetErrorMsgEng msg
    WScript.Echo what & ": " & rc & " (" & msg & ")"
    If rc <> expected Then problems = problems + 1
End Sub

' The kind of tag (0 or 1; the simulator's is 0) and how many data lines a read waits for.
If Not rfid.SetTagType(0) Then problems = problems + 1
rfid.SetReadCount 5

' Who is the reader?
rc = rfid.GetVersion(port, maker, product, version, serial)
Expect "GetVersion", rc, RFID_OK
If rc = RFID_OK Then WScript.Echo "  reader " & maker & "/" & product & ", version " & version & ", serial " & serial

' Reset the reader to its starting state.
rc = rfid.Reset(port)
Expect "Reset", rc, RFID_OK

' Read page 5 of the tag in front of the reader (16 hexadecimal digits).
rc = rfid.ReadPageOnce(port, 5, data)
Expect "ReadPageOnce page 5", rc, RFID_OK
If rc = RFID_OK Then WScript.Echo "  page 5 = " & data

' Write page 10; the control reads the page back to confirm the write.
written = "0123456789ABCDEF"
rc = rfid.WritePage(port, 10, written)
Expect "WritePage page 10", rc, RFID_OK
rc = rfid.ReadPageOnce(port, 10, data)
Expect "ReadPageOnce page 10", rc, RFID_OK
If rc = RFID_OK Then
    WScript.Echo "  page 10 = " & data
    If data <> written Then problems = problems + 1
End If

' Wait up to 5 seconds for a tag, then read page 5.
rc = rfid.ReadPageWait(port, 5, data, 5)
Expect "ReadPageWait page 5", rc, RFID_OK

' Log in to the tag with its password 0.
rc = rfid.Login(port, 0, "0000000000000000")
Expect "Login password 0", rc, RFID_OK

' Continuous reading: the port stays open between InitReader and CloseReader.
' With True (only-different mode) ReadPage delivers a page only when its data changed:
' RFID_OK = new data in `data`, RFID_E_EQUAL = same data as last time, RFID_E_NOTAG = no tag.
' ReadPage waits for the reader's next lines, so a polling loop needs no pause of its own.
rc = rfid.InitReader(port, 5, True, 0)
Expect "InitReader page 5", rc, RFID_OK
For i = 1 To 3
    rc = rfid.ReadPage(data)
    Select Case rc
        Case RFID_OK: WScript.Echo "  ReadPage: new data " & data
        Case RFID_E_EQUAL: WScript.Echo "  ReadPage: same data"
        Case RFID_E_NOTAG: WScript.Echo "  ReadPage: no tag"
        Case Else: Expect "  ReadPage", rc, RFID_OK
    End Select
Next
rfid.CloseReader

' Error messages in both languages: page 99 does not exist.
rc = rfid.ReadPageOnce(port, 99, data)
Dim english, german
rfid.GetErrorMsgEng english
rfid.GetErrorMsgGer german
WScript.Echo "ReadPageOnce page 99: " & rc & " - " & english & " / " & german
If rc <> RFID_E_PAGE Then problems = problems + 1

' The About box: a modal dialog, shown only when asked for.
If about Then rfid.AboutBox

Set rfid = Nothing
WScript.Echo problems & " problem(s)"
WScript.Echo "sample done"
WScript.Quit problems
