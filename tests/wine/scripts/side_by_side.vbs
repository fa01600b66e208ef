' SPDX-License-Identifier: MIT
' One step of side_by_side.sh, run through the cscript of either width against the reader
' simulator on COM1: names the width of its script host, then
'   /page:<n> [/write:<16 hex digits>]   writes the page (when asked) and reads it back
'   /absent                              expects no control registered for this width
' Ends with the marker line "side by side done" and exits with the number of failures.
' The harness puts checks.vbs (Fail, ArgValue, HasSwitch, ...) in front of it.

Const PORT = 1

Dim rfid, rc, page, data, got, msg

' AMD64 in a 64-bit script host, x86 in a 32-bit one.
WScript.Echo "script host: " & _
    CreateObject("WScript.Shell").Environment("Process")("PROCESSOR_ARCHITECTURE")

Set rfid = CreateObject("ORVARFID.ORVARFIDCtrl.1")
If HasSwitch("absent") Then
    ' "ActiveX component can't create object": no control in this width's view.
    If Err.Number = 429 Then
        WScript.Echo "no control for this width"
    ElseIf Err.Number <> 0 Then
        Fail "CreateObject raised 0x" & Hex(Err.Number) & " " & Err.Description & ", not 429"
    Else
        Fail "CreateObject made a control, though none is registered for this width"
    End If
    Err.Clear
ElseIf Err.Number <> 0 Then
    Fail "CreateObject raised 0x" & Hex(Err.Number) & " " & Err.Description
    Err.Clear
Else
    page = CInt(ArgValue("page"))
    data = ArgValue("write")
    If data <> "" Then
        rc = rfid.WritePage(PORT, page, data)
        If rc <> 0 Then
            rfid.GetErrorMsgEng msg
            Fail "WritePage(" & PORT & ", " & page & ") = " & rc & " (" & msg & ")"
        Else
            WScript.Echo "page " & page & " written"
        End If
    End If
    got = ""
    rc = rfid.ReadPageOnce(PORT, page, got)
    If Err.Number <> 0 Then
        Fail "ReadPageOnce raised 0x" & Hex(Err.Number) & " " & Err.Description
        Err.Clear
    ElseIf rc <> 0 Then
        rfid.GetErrorMsgEng msg
        Fail "ReadPageOnce(" & PORT & ", " & page & ") = " & rc & " (" & msg & ")"
    Else
        WScript.Echo "page " & page & ": " & got
    End If
End If

WScript.Echo "side by side done"
WScript.Quit failures
