' SPDX-License-Identifier: MIT
' A reader whose device vanishes in the middle of its reply (lost_device.sh starts a simulator
' with the hangup fault behind the port): ReadPageWait reports the failed read (12) at once,
' whatever its time limit, and leaves its string as it was.
'
' Arguments: /port:<n> the port of that simulator, /timeout:<s> the time limit of the call.
' Ends with a summary, the marker line "lost device done" and exits with the number of failures.
' The harness puts checks.vbs (Check, CheckTrue, ArgValue, ...) in front of it.

' A call that sees the loss ends within a few hundred milliseconds; a call that waits for its
' time limit (20 s), or for ever, does not end within this.
Const PROMPT_LIMIT = 10

Dim port, limit, ctl, s, rc, started, elapsed, msg

port = CInt(ArgValue("port"))
limit = CInt(ArgValue("timeout"))
Set ctl = CreateObject("ORVARFID.ORVARFIDCtrl.1")
CheckTrue "CreateObject", IsObject(ctl)

s = "keep"
started = Timer
rc = ctl.ReadPageWait(port, 5, s, limit)
elapsed = Timer - started
If elapsed < 0 Then elapsed = elapsed + 86400  ' past midnight
WScript.Echo "ReadPageWait(" & port & ", 5, s, " & limit & ") = " & rc & " after " & _
    FormatNumber(elapsed, 2) & " s"
Check "ReadPageWait(" & port & ", 5, s, " & limit & ") on a vanished device", rc, 12
CheckTrue "ReadPageWait sees the loss at once (" & FormatNumber(elapsed, 2) & " s, limit " & _
    PROMPT_LIMIT & " s)", elapsed < PROMPT_LIMIT
Check "the string stays as it was", s, "keep"
msg = ""
ctl.GetErrorMsgEng msg
Check "GetErrorMsgEng", msg, "Error reading data"
Set ctl = Nothing

Finish "lost device done"
