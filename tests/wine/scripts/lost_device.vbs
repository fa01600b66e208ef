' A reader whose device vanishes in the middle of its reply (lost_device.sh starts a simulator
' with the hangup fault behind the port): ReadPageWait reports the failed read (12) at once,
' whatever its time limit, and leaves its string as it was.
'
' Arguments: /port:<n> the port of that simulator, /timeout:<s> the time limit of the call.
' Ends with a summary, the marker line "lost device done" and exits with the number of failures.
Option Explicit
On Error Resume Next

' A call that sees the loss ends within a few hundred milliseconds; a call that waits for its
' time limit (20 s), or for ever, does not end within this.
Const PROMPT_LIMIT = 10

Dim failures, checks, port, limit, ctl, s, rc, started, elapsed, msg
failures = 0
checks = 0

Function ArgValue(name)
    Dim i, a
    ArgValue = ""
    For i = 0 To WScript.Arguments.Count - 1
        a = WScript.Arguments(i)
        If LCase(Left(a, Len(name) + 2)) = "/" & name & ":" Then ArgValue = Mid(a, Len(name) + 3)
    Next
End Function

Sub Check(what, ok)
    checks = checks + 1
    If Err.Number <> 0 Then
        failures = failures + 1
        WScript.Echo "FAIL: " & what & ": the call raised error 0x" & Hex(Err.Number) & " " & _
            Err.Description
        Err.Clear
    ElseIf Not ok Then
        failures = failures + 1
        WScript.Echo "FAIL: " & what
    End If
End Sub

port = CInt(ArgValue("port"))
limit = CInt(ArgValue("timeout"))
Set ctl = CreateObject("ORVARFID.ORVARFIDCtrl.1")
Check "CreateObject", IsObject(ctl)

s = "keep"
started = Timer
rc = ctl.ReadPageWait(port, 5, s, limit)
elapsed = Timer - started
If elapsed < 0 Then elapsed = elapsed + 86400  ' past midnight
WScript.Echo "ReadPageWait(" & port & ", 5, s, " & limit & ") = " & rc & " after " & _
    FormatNumber(elapsed, 2) & " s"
Check "ReadPageWait(" & port & ", 5, s, " & limit & ") on a vanished device gives 12, not " & rc, _
    VarType(rc) = vbInteger And rc = 12
Check "ReadPageWait sees the loss at once (" & FormatNumber(elapsed, 2) & " s, limit " & _
    PROMPT_LIMIT & " s)", elapsed < PROMPT_LIMIT
Check "the string stays as it was: """ & s & """", s = "keep"
msg = ""
ctl.GetErrorMsgEng msg
Check "GetErrorMsgEng: """ & msg & """", msg = "Error reading data"
Set ctl = Nothing

WScript.Echo checks & " checks, " & failures & " failed"
WScript.Echo "lost device done"
WScript.Quit failures
