' SPDX-License-Identifier: MIT
' Hostile arguments through a script client (cscript), against the reader simulator on COM1:
' every method of the control with each value of a table of hostile values in each position of
' its parameters (the others plain), and with too few and too many arguments. Each call either
' raises an error the script can trap or returns a result of the method's kind (an error code
' 0..22, a Boolean, nothing); for some kinds of parameter the table says which of the two, or
' the code. cscript survives it all, and plain calls work afterwards, on the same control and on
' a new one. The tag's pages are as they were at the start.
'
' Arguments: /trace prints each hostile call before it is made (to find the one that ends
' cscript); the harness's /simin:, /simout: and /simlog: are not used here.
' Ends with a summary, the marker line "hostile arguments done" and exits with the number of
' failures. Without the marker the harness fails the run: cscript exits 0 in silence when a
' script stops on an error, and prints nothing when it crashes.
' The harness puts checks.vbs (Check, Show, IsHexData, ...) in front of it.

Const PORT = 1
Const PW0 = "0000000000000000"  ' password 0 of the simulated tag
Const KEEP = "keep"

Dim raised, returned, trace, i
trace = HasSwitch("trace")
raised = 0
returned = 0

' Whether r is a result of the method's kind: "code" (an Integer 0..22), "bool", "none".
Function IsResult(kind, r)
    IsResult = False
    If IsObject(r) Or IsArray(r) Then Exit Function
    Select Case kind
        Case "code": If VarType(r) = vbInteger Then IsResult = (r >= 0 And r <= 22)
        Case "bool": IsResult = (VarType(r) = vbBoolean)
        Case "none": IsResult = (VarType(r) = vbEmpty)
    End Select
End Function

' Judges the call just made (its error in Err, its result in r): "R" it must raise an error,
' "C" it must return a result, "9" it must return 9, "?" either.
Sub Judge(what, expect, kind, r)
    Dim number, description
    number = Err.Number
    description = Err.Description
    Err.Clear
    checks = checks + 1
    If number <> 0 Then
        raised = raised + 1
        If expect = "C" Or expect = "9" Then
            Fail what & ": raised error 0x" & Hex(number) & " " & description & ", expected a result"
        End If
    ElseIf Not IsResult(kind, r) Then
        Fail what & ": neither a trappable error nor a result of the method: " & Show(r)
    Else
        returned = returned + 1
        If expect = "R" Then
            Fail what & ": expected an error, got " & Show(r)
        ElseIf expect = "9" And r <> 9 Then
            Fail what & ": got " & Show(r) & ", expected 9 (malformed data)"
        End If
    End If
End Sub

Dim ctl, rc, s, page0, page7
Set ctl = CreateObject("ORVARFID.ORVARFIDCtrl.1")
If Not IsObject(ctl) Then
    WScript.Echo "FAIL: cannot create the control; is ORVA_RFID.OCX registered?"
    WScript.Echo "hostile arguments done"
    WScript.Quit 1
End If
rc = ctl.ReadPageOnce(PORT, 0, page0)
Check "ReadPageOnce(1, 0) at the start", rc, 0
rc = ctl.ReadPageOnce(PORT, 7, page7)
Check "ReadPageOnce(1, 7) at the start", rc, 0

' ---- the hostile values: name, value, and what a call must do with the value as a parameter
' ---- of each kind: short, BOOL, string, string by reference (see Judge)
' (Fixed arrays: this cscript's vbscript crashes on ReDim of an array declared with "()".)
Dim hostileNames(20), hostileValues(20), hostileExpect(20), hostileCount
hostileCount = 0

Sub AddHostile(name, value, expect)
    hostileNames(hostileCount) = name
    If IsObject(value) Then Set hostileValues(hostileCount) = value Else hostileValues(hostileCount) = value
    hostileExpect(hostileCount) = expect
    hostileCount = hostileCount + 1
End Sub

'                                                                     short BOOL string by-ref
AddHostile "Null", Null, "RRRC"
AddHostile "Empty", Empty, "CC9C"
AddHostile "Nothing", Nothing, "RR?C"
AddHostile "an array", Array(1, "two", 3), "RRRC"
AddHostile "an empty array", Array(), "RRRC"
AddHostile "an object (a dictionary)", CreateObject("Scripting.Dictionary"), "RR?C"
AddHostile "the control itself", ctl, "RR?C"
AddHostile "a string of 1 MiB", String(1048576, "7"), "R?9C"
AddHostile "page data & Chr(0) & junk", "0123456789ABCDEF" & Chr(0) & "junk", "RR9C"
AddHostile "Chr(0)", Chr(0), "RR9C"
AddHostile "1e10", 1e10, "RC9C"
AddHostile "-1e10", -1e10, "RC9C"
AddHostile "32768", 32768, "RC9C"
AddHostile "-32769", -32769, "RC9C"
' A byte string of three bytes (half a character at its end), where this cscript makes one.
Dim bytes
bytes = ChrB(65) & ChrB(66) & ChrB(67)
If Err.Number = 0 Then AddHostile "a byte string of 3 bytes", bytes, "RR9C" Else Err.Clear

' ---- the methods: name, kind of result, kinds of parameters (n short, b BOOL, s string,
' ---- o string by reference), and the plain arguments
Function PlainArgs(name)
    Select Case name
        Case "SetTagType": PlainArgs = Array(0)
        Case "SetReadCount": PlainArgs = Array(5)
        Case "InitReader": PlainArgs = Array(PORT, 5, True, 0)
        Case "ReadPage": PlainArgs = Array(KEEP)
        Case "ReadPageWait": PlainArgs = Array(PORT, 5, KEEP, 1)
        Case "ReadPageOnce": PlainArgs = Array(PORT, 5, KEEP)
        Case "WritePage": PlainArgs = Array(PORT, 7, page7)
        Case "Login": PlainArgs = Array(PORT, 0, PW0)
        Case "GetVersion": PlainArgs = Array(PORT, KEEP, KEEP, KEEP, KEEP)
        Case "Reset": PlainArgs = Array(PORT)
        Case "GetErrorMsgEng": PlainArgs = Array(KEEP)
        Case "GetErrorMsgGer": PlainArgs = Array(KEEP)
    End Select
End Function

Dim methods
methods = Array( _
    Array("SetTagType", "bool", "n"), _
    Array("SetReadCount", "none", "n"), _
    Array("InitReader", "code", "nnbn"), _
    Array("ReadPage", "code", "o"), _
    Array("ReadPageWait", "code", "nnon"), _
    Array("ReadPageOnce", "code", "nno"), _
    Array("WritePage", "code", "nns"), _
    Array("Login", "code", "nns"), _
    Array("GetVersion", "code", "noooo"), _
    Array("Reset", "code", "n"), _
    Array("GetErrorMsgEng", "none", "o"), _
    Array("GetErrorMsgGer", "none", "o"))

' Calls method `name` with the arguments in a, as many as it takes. (This cscript has no Eval.)
Function CallWith(name, a)
    Select Case name
        Case "SetTagType": CallWith = ctl.SetTagType(a(0))
        Case "SetReadCount": CallWith = ctl.SetReadCount(a(0))
        Case "InitReader": CallWith = ctl.InitReader(a(0), a(1), a(2), a(3))
        Case "ReadPage": CallWith = ctl.ReadPage(a(0))
        Case "ReadPageWait": CallWith = ctl.ReadPageWait(a(0), a(1), a(2), a(3))
        Case "ReadPageOnce": CallWith = ctl.ReadPageOnce(a(0), a(1), a(2))
        Case "WritePage": CallWith = ctl.WritePage(a(0), a(1), a(2))
        Case "Login": CallWith = ctl.Login(a(0), a(1), a(2))
        Case "GetVersion": CallWith = ctl.GetVersion(a(0), a(1), a(2), a(3), a(4))
        Case "Reset": CallWith = ctl.Reset(a(0))
        Case "GetErrorMsgEng": CallWith = ctl.GetErrorMsgEng(a(0))
        Case "GetErrorMsgGer": CallWith = ctl.GetErrorMsgGer(a(0))
    End Select
End Function

' Between calls: no continuous reading, the settings of a new control.
Sub Settle()
    Dim ignored
    ctl.CloseReader
    ignored = ctl.SetTagType(0)
    ctl.SetReadCount 5
    If Err.Number <> 0 Then
        Fail "the control does not settle after a hostile call: error 0x" & Hex(Err.Number)
        Err.Clear
    End If
End Sub

Dim m, p, h, a, r, kinds, kind, column, what
For Each m In methods
    kinds = m(2)
    For p = 1 To Len(kinds)
        kind = Mid(kinds, p, 1)
        column = InStr("nbso", kind)
        For h = 0 To hostileCount - 1
            ' ReadPage has something to deliver: a reading in interval mode runs.
            If m(0) = "ReadPage" Then rc = ctl.InitReader(PORT, 5, False, 0)
            a = PlainArgs(m(0))
            If IsObject(hostileValues(h)) Then Set a(p - 1) = hostileValues(h) Else a(p - 1) = hostileValues(h)
            what = m(0) & " with " & hostileNames(h) & " as argument " & p & " of " & Len(kinds)
            r = "no result"
            If trace Then WScript.Echo "call: " & what
            Err.Clear
            r = CallWith(m(0), a)
            Judge what, Mid(hostileExpect(h), column, 1), m(1), r
            Settle
        Next
    Next
Next

' ---- too few and too many arguments: every method, its string variables plain
Dim v1, v2, v3, v4
v1 = KEEP : v2 = KEEP : v3 = KEEP : v4 = KEEP
Sub Counted(what)
    Judge what, "R", "none", Empty
    Settle
End Sub
r = ctl.SetTagType() : Counted "SetTagType()"
r = ctl.SetTagType(0, 1) : Counted "SetTagType(0, 1)"
r = ctl.SetReadCount() : Counted "SetReadCount()"
r = ctl.SetReadCount(5, 5) : Counted "SetReadCount(5, 5)"
r = ctl.InitReader(PORT, 5, True) : Counted "InitReader(1, 5, True)"
r = ctl.InitReader(PORT, 5, True, 0, 0) : Counted "InitReader(1, 5, True, 0, 0)"
r = ctl.ReadPage() : Counted "ReadPage()"
r = ctl.ReadPage(v1, v2) : Counted "ReadPage(v, v)"
r = ctl.CloseReader(1) : Counted "CloseReader(1)"
r = ctl.ReadPageWait(PORT, 5, v1) : Counted "ReadPageWait(1, 5, v)"
r = ctl.ReadPageWait(PORT, 5, v1, 1, 1) : Counted "ReadPageWait(1, 5, v, 1, 1)"
r = ctl.ReadPageOnce(PORT, 5) : Counted "ReadPageOnce(1, 5)"
r = ctl.ReadPageOnce(PORT, 5, v1, 0) : Counted "ReadPageOnce(1, 5, v, 0)"
r = ctl.WritePage(PORT, 7) : Counted "WritePage(1, 7)"
r = ctl.WritePage(PORT, 7, page7, 0) : Counted "WritePage(1, 7, data, 0)"
r = ctl.Login(PORT, 0) : Counted "Login(1, 0)"
r = ctl.Login(PORT, 0, PW0, 0) : Counted "Login(1, 0, password, 0)"
r = ctl.GetVersion(PORT, v1, v2, v3) : Counted "GetVersion(1, v, v, v)"
r = ctl.GetVersion(PORT, v1, v2, v3, v4, v1) : Counted "GetVersion(1, v, v, v, v, v)"
r = ctl.Reset() : Counted "Reset()"
r = ctl.Reset(PORT, 0) : Counted "Reset(1, 0)"
r = ctl.GetErrorMsgEng() : Counted "GetErrorMsgEng()"
r = ctl.GetErrorMsgEng(v1, v2) : Counted "GetErrorMsgEng(v, v)"
r = ctl.GetErrorMsgGer() : Counted "GetErrorMsgGer()"
r = ctl.GetErrorMsgGer(v1, v2) : Counted "GetErrorMsgGer(v, v)"
r = ctl.AboutBox(1) : Counted "AboutBox(1)"
Check "calls with a wrong number of arguments write no argument", _
    v1 & v2 & v3 & v4, KEEP & KEEP & KEEP & KEEP

WScript.Echo raised + returned & " hostile calls: " & raised & " raised an error, " & returned & _
    " returned a result"

' ---- plain calls afterwards: on the same control, and on a new one
Sub PlainCalls(which)
    Dim data, msg
    rc = ctl.ReadPageOnce(PORT, 5, data)
    Check which & ": ReadPageOnce(1, 5)", rc, 0
    Check which & ": ReadPageOnce(1, 5) gives page data: " & Show(data), IsHexData(data), True
    msg = ""
    ctl.GetErrorMsgEng msg
    Check which & ": GetErrorMsgEng", msg, "OK"
    rc = ctl.ReadPageWait(PORT, 5, s, 1)
    Check which & ": ReadPageWait(1, 5, s, 1)", rc, 0
    Check which & ": ReadPageWait delivers the same page", s, data
End Sub
PlainCalls "the same control"
' The pages the hostile calls may have written get their data back.
rc = ctl.WritePage(PORT, 0, page0)
Check "WritePage(1, 0) restores page 0", rc, 0
rc = ctl.WritePage(PORT, 7, page7)
Check "WritePage(1, 7) restores page 7", rc, 0
Set ctl = Nothing
Check "releasing the control", True, True
Set ctl = CreateObject("ORVARFID.ORVARFIDCtrl.1")
PlainCalls "a new control"
Set ctl = Nothing

Finish "hostile arguments done"
