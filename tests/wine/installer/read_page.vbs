' SPDX-License-Identifier: MIT
' Reads a page of the simulated tag on COM1 through the installed control, from a script host
' of either width:
'     cscript //nologo read_page.vbs ARCH [PAGE [DATA]]
' ARCH is the processor architecture the host must run as (AMD64 or x86): the control that
' answers is the one registered for the host's width. With DATA the script first writes DATA
' to PAGE (the control reads it back to verify). It prints "page PAGE: <data>"; without PAGE
' it only checks the host. It ends with the marker line "read page done" and exits with the
' number of failures: cscript exits 0 in silence when a script stops on an error.
Option Explicit
On Error Resume Next

Dim arch, page, data, rfid, rc, got, failures, msg
failures = 0

Sub Fail(what)
    WScript.Echo "FAIL: " & what
    failures = failures + 1
End Sub

If WScript.Arguments.Count < 1 Then
    WScript.Echo "usage: read_page.vbs ARCH [PAGE [DATA]]"
    WScript.Quit 1
End If

arch = CreateObject("WScript.Shell").Environment("Process")("PROCESSOR_ARCHITECTURE")
WScript.Echo "host " & arch
If UCase(arch) <> UCase(WScript.Arguments(0)) Then Fail "the host runs as " & arch & ", not " & WScript.Arguments(0)
If WScript.Arguments.Count < 2 Then
    WScript.Echo "read page done"
    WScript.Quit failures
End If
page = CInt(WScript.Arguments(1))

Set rfid = CreateObject("ORVARFID.ORVARFIDCtrl.1")
If Err.Number <> 0 Then
    Fail "CreateObject: " & Err.Description & " (" & Hex(Err.Number) & ")"
    WScript.Echo "read page done"
    WScript.Quit failures
End If

If WScript.Arguments.Count > 2 Then
    data = WScript.Arguments(2)
    rc = rfid.WritePage(1, page, data)
    rfid.GetErrorMsgEng msg
    If rc <> 0 Then Fail "WritePage(1, " & page & "): " & rc & " (" & msg & ")"
End If

got = "keep"
rc = rfid.ReadPageOnce(1, page, got)
If Err.Number <> 0 Then Fail "ReadPageOnce raised " & Err.Description
If rc = 0 Then
    WScript.Echo "page " & page & ": " & got
Else
    rfid.GetErrorMsgEng msg
    Fail "ReadPageOnce(1, " & page & "): " & rc & " (" & msg & ")"
End If

Set rfid = Nothing
WScript.Echo "read page done"
WScript.Quit failures
