' SPDX-License-Identifier: MIT
' The calls whose trace trace.sh compares with the log of the simulator behind the port: every
' transaction of the control once, a refused login among them. The trace is switched on from
' outside (the environment or the registry); the script knows nothing of it.
'
' Arguments: /port:<n> the port of that simulator, /data:<16 hex digits> the page data to write.
' Ends with a summary, the marker line "trace calls done" and exits with the number of failures.
' The harness puts checks.vbs (Check, CheckTrue, ArgValue, ...) in front of it.

Dim port, data, ctl, s, a, b, c, d

port = CInt(ArgValue("port"))
data = ArgValue("data")
Set ctl = CreateObject("ORVARFID.ORVARFIDCtrl.1")
CheckTrue "CreateObject", IsObject(ctl)

Check "GetVersion", ctl.GetVersion(port, a, b, c, d), 0
Check "ReadPageOnce", ctl.ReadPageOnce(port, 5, s), 0
Check "WritePage", ctl.WritePage(port, 7, data), 0
Check "ReadPageWait", ctl.ReadPageWait(port, 7, s, 2), 0
Check "the page read back", s, data
Check "Login with a wrong password", ctl.Login(port, 0, "0123456789ABCDEF"), 17
Check "Login", ctl.Login(port, 1, "FFFFFFFFFFFFFFFF"), 0
Check "InitReader", ctl.InitReader(port, 3, True, 0), 0
Check "ReadPage", ctl.ReadPage(s), 0
ctl.CloseReader
Check "Reset", ctl.Reset(port), 0
Set ctl = Nothing

Finish "trace calls done"
