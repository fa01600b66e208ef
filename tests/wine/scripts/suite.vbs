' SPDX-License-Identifier: MIT
' End-to-end suite of the ORVA RFID control through a script client (cscript): every method of
' the dispatch interface, against the reader simulator on COM1.
'
' Arguments (the harness passes them): /simin:<fifo> takes the simulator's control lines
' ("tag off", "fault silence", ...), /simout:<file> is where it acknowledges each one,
' /simlog:<file> is where it records every command it receives.
' The simulator's version line is "VA BC0102 234" (set by the harness).
'
' Each Check counts; a failed one prints a FAIL line. The script ends with a summary, the
' marker line "vbscript suite done" and exits with the number of failures. Without the marker
' the harness fails the run: cscript exits 0 in silence when a script stops on an error.
' The harness puts checks.vbs (Check, CheckTrue, Show, ArgValue, ...) in front of it.

Const PORT = 1         ' COM1: the simulator
Const NO_PORT = 9      ' COM9: no such port in the test prefix
Const PW0 = "0000000000000000"  ' the simulated tag's passwords 0 and 1
Const PW1 = "FFFFFFFFFFFFFFFF"
Const KEEP = "keep"    ' what a failed call must leave in its string arguments

Dim fso, simIn, simOut, simLog, readerState
Set fso = CreateObject("Scripting.FileSystemObject")
simIn = ArgValue("simin")
simOut = ArgValue("simout")
simLog = ArgValue("simlog")
readerState = "normal"

' ---- expected messages, by error code (code 2 has no text of its own) ----
' This cscript has no ChrW; Chr goes through the ANSI code page, which the harness keeps at
' Windows-1252 (where 252 is u-umlaut, 246 o-umlaut, 223 sharp s, as in the control's texts).
Dim ue, oe, sz, EngMsg, GerMsg
ue = Chr(252) : oe = Chr(246) : sz = Chr(223)
EngMsg = Array("OK", "Error changing parameters of port", "Unknown Error", _
    "Character-buffer too small", "Incorrect answer from reader", "Read data not equal", _
    "Incorrect command", "No Tag availabel", "Writing data failed", "Incorrect data format", _
    "Port not opened", "Invalid page", "Error reading data", "Error writing data", "Timeout", _
    "Invalid password number (valid: 0 or 1)", "No Tag availabel or login failed", _
    "Wrong password or login failed", "Login failed (Frame Error)", "Login error", _
    "Wrong Tag-Type", "Equal data read", "Data read - read interval not elapsed")
GerMsg = Array("OK", "Parameter der seriellen Schnittstelle konnten nicht gesetzt werden", _
    "Undefinierter Fehler", "Textbuffer zu klein", "Reader lieferte eine falsche Antwort", _
    "Gelesene Daten sind nicht gleich", "Ung" & ue & "ltiger Befehl", "Kein Tag vorhanden", _
    "Schreiben der Daten ist fehlgeschlagen", "Ung" & ue & "ltiges Format der Daten", _
    "Schnittstelle konnte nicht ge" & oe & "ffnet werden", "Ung" & ue & "ltige Page", _
    "Fehler beim Lesen der Daten", "Fehler beim Schreiben der Daten", "Timeout", _
    "Ung" & ue & "ltige Pa" & sz & "wortnummer (g" & ue & "ltig: 0 oder 1)", _
    "Kein Tag vorhanden oder Login fehlgeschlagen", _
    "Falsches Pa" & sz & "wort oder Login fehlgeschlagen", "Login fehlgeschlagen (Frame Error)", _
    "Fehler beim Login", "Falscher Tag-Typ", "Gleiche Daten wurden gelesen", _
    "Daten gelesen aber angegebene Zeitspanne noch nicht vergangen")

' ---- helpers ----
' The last error as both message methods describe it must be the text of `code`. The string
' passed in holds a longer text: the message replaces it whole.
Sub CheckMessages(what, code)
    Dim msg
    msg = String(80, "x")
    ctl.GetErrorMsgEng msg
    Check what & ": GetErrorMsgEng", msg, EngMsg(code)
    msg = String(80, "x")
    ctl.GetErrorMsgGer msg
    Check what & ": GetErrorMsgGer", msg, GerMsg(code)
End Sub

Function FileLines(path)
    Dim f
    Set f = fso.OpenTextFile(path, 1)
    FileLines = UBound(Split(f.ReadAll, vbLf))
    f.Close
End Function

' Sends a control line to the simulator and waits until it has acknowledged it (polling: this
' cscript has no WScript.Sleep).
Sub SimControl(line)
    Dim before, f, t
    before = FileLines(simOut)
    Set f = fso.OpenTextFile(simIn, 8, False)
    f.WriteLine line
    f.Close
    t = Timer
    Do While FileLines(simOut) <= before
        If Abs(Timer - t) > 5 Then
            Fail "the simulator did not acknowledge '" & line & "'"
            Exit Do
        End If
    Loop
End Sub

' "normal", "no tag", or the name of a simulator fault (with the tag in the field).
Sub SetReader(state)
    If state = readerState Then
    ElseIf state = "no tag" Then
        SimControl "fault none"
        SimControl "tag off"
    Else
        SimControl "tag on"
        If state = "normal" Then SimControl "fault none" Else SimControl "fault " & state
    End If
    readerState = state
    Check "reader state " & state, True, True
End Sub

Sub AreaDone(name)
    Check "area '" & name & "' ran to its end", True, True
End Sub

' ---- the control; variables for its string arguments ----
Dim ctl, rc, r, v, s, m, p, vn, sn, data5, i, c
Set ctl = CreateObject("ORVARFID.ORVARFIDCtrl.1")
Check "CreateObject(""ORVARFID.ORVARFIDCtrl.1"")", IsObject(ctl), True
If Not IsObject(ctl) Then
    WScript.Echo "cannot create the control; is ORVA_RFID.OCX registered?"
    WScript.Echo "vbscript suite done"
    WScript.Quit 1
End If

' A new control reports "OK" in both languages, also into an uninitialised variable.
Sub FreshControl()
    On Error Resume Next
    Dim e1, e2
    ctl.GetErrorMsgEng e1
    Check "new control: GetErrorMsgEng into an empty variable", e1, "OK"
    ctl.GetErrorMsgGer e2
    Check "new control: GetErrorMsgGer into an empty variable", e2, "OK"
    AreaDone "fresh control"
End Sub

Sub SinglePageRead()
    On Error Resume Next
    SetReader "normal"
    rc = ctl.ReadPageOnce(PORT, 5, data5)
    Check "ReadPageOnce(1, 5) into an empty variable", rc, 0
    CheckTrue "ReadPageOnce(1, 5) gives 16 hexadecimal digits: " & Show(data5), IsHexData(data5)
    CheckMessages "after ReadPageOnce", 0
    ' Waiting reads with no limit and with a limit: the same data, replacing a longer string.
    For Each c In Array(0, 5)
        s = String(40, "z")
        rc = ctl.ReadPageWait(PORT, 5, s, c)
        Check "ReadPageWait(1, 5, s, " & c & ")", rc, 0
        Check "ReadPageWait(1, 5, s, " & c & ") data", s, data5
    Next
    ' The first and the last page of tag type 0; every page holds its own data.
    rc = ctl.ReadPageOnce(PORT, 0, s)
    Check "ReadPageOnce(1, 0)", rc, 0
    rc = ctl.ReadPageOnce(PORT, 31, v)
    Check "ReadPageOnce(1, 31)", rc, 0
    CheckTrue "pages 0, 5 and 31 differ", IsHexData(s) And IsHexData(v) And s <> v And s <> data5
    ' Digits are handed on in the case in which the reader sent them.
    SetReader "lowercase"
    rc = ctl.ReadPageOnce(PORT, 5, s)
    Check "ReadPageOnce(1, 5) from a reader sending lower case", rc, 0
    Check "ReadPageOnce(1, 5) keeps lower case", s, LCase(data5)
    CheckTrue "the page's data hold letters", s <> data5
    SetReader "normal"
    AreaDone "single page read"
End Sub

Sub PageWrite()
    On Error Resume Next
    Dim page7
    SetReader "normal"
    ' Each write is confirmed by the control's own verifying read, and again by ours.
    For Each c In Array("0123456789ABCDEF", "FEDCBA9876543210", "A5A5A5A55A5A5A5A")
        rc = ctl.WritePage(PORT, 7, c)
        Check "WritePage(1, 7, " & c & ")", rc, 0
        rc = ctl.ReadPageOnce(PORT, 7, page7)
        Check "ReadPageOnce(1, 7) after writing " & c, rc, 0
        Check "page 7 holds what was written", page7, c
    Next
    rc = ctl.WritePage(PORT, 31, "00000000FFFFFFFF")
    Check "WritePage(1, 31) (the last page)", rc, 0
    ' Lower-case data go out as given; the reader stores and echoes them so, and the control
    ' compares read-back and written digits without regard to case: the write is verified.
    rc = ctl.WritePage(PORT, 8, "c0ffee00deadbeef")
    Check "WritePage(1, 8) with lower-case data read back in lower case", rc, 0
    CheckMessages "after the lower-case write", 0
    rc = ctl.ReadPageOnce(PORT, 8, s)
    Check "page 8 holds the lower-case data", s, "c0ffee00deadbeef"
    AreaDone "page write"
End Sub

Sub LoginCases()
    On Error Resume Next
    Dim cases, k
    SetReader "normal"
    ' password number, password, expected result
    cases = Array( _
        Array(0, PW0, 0), _
        Array(1, PW1, 0), _
        Array(1, LCase(PW1), 0), _
        Array(1, PW0, 17), _
        Array(0, "1111111111111111", 17))
    For Each k In cases
        rc = ctl.Login(PORT, k(0), k(1))
        Check "Login(1, " & k(0) & ", " & k(1) & ")", rc, k(2)
        CheckMessages "after Login(1, " & k(0) & ", " & k(1) & ")", k(2)
    Next
    AreaDone "login"
End Sub

Sub Identity()
    On Error Resume Next
    SetReader "normal"
    m = KEEP : p = KEEP : vn = KEEP : sn = KEEP
    rc = ctl.GetVersion(PORT, m, p, vn, sn)
    Check "GetVersion(1)", rc, 0
    ' The version line "VA BC0102 234", taken apart by position, spaces kept.
    Check "GetVersion manufacturer", m, "A "
    Check "GetVersion product number", p, "BC"
    Check "GetVersion version number", vn, "0102"
    Check "GetVersion serial number", sn, " 234"
    rc = ctl.Reset(PORT)
    Check "Reset(1)", rc, 0
    CheckMessages "after Reset", 0
    rc = ctl.ReadPageOnce(PORT, 5, s)
    Check "ReadPageOnce after Reset", rc, 0
    AreaDone "identity and reset"
End Sub

Sub Settings()
    On Error Resume Next
    Dim cases, k
    ' SetTagType accepts 0 and 1 only, answers with a Boolean and keeps the type on a refusal.
    cases = Array(Array(1, True), Array(2, False), Array(-1, False))
    For Each k In cases
        r = ctl.SetTagType(k(0))
        Check "SetTagType(" & k(0) & ")", r, k(1)
    Next
    ' Still tag type 1: pages 0 to 15, data lines with "I"; the simulated tag is of type 0 ("G").
    v = KEEP
    rc = ctl.ReadPageOnce(PORT, 16, v)
    Check "tag type 1: ReadPageOnce(1, 16)", rc, 11
    rc = ctl.ReadPageOnce(PORT, 15, v)
    Check "tag type 1: ReadPageOnce(1, 15) of a type-0 tag", rc, 9
    rc = ctl.Login(PORT, 5, "")
    Check "tag type 1: Login", rc, 20
    CheckMessages "after Login with tag type 1", 20
    Check "tag type 1: the string stays", v, KEEP
    r = ctl.SetTagType(0)
    Check "SetTagType(0)", r, True
    rc = ctl.ReadPageOnce(PORT, 16, s)
    Check "tag type 0: ReadPageOnce(1, 16)", rc, 0

    ' The setters and CloseReader leave the last error alone.
    rc = ctl.ReadPageOnce(PORT, 40, v)
    Check "ReadPageOnce(1, 40)", rc, 11
    r = ctl.SetTagType(7)
    ctl.SetReadCount 5
    ctl.CloseReader
    CheckMessages "after SetTagType, SetReadCount and CloseReader", 11
    r = ctl.SetReadCount(3)
    Check "SetReadCount gives no result", VarType(r), vbEmpty

    ' The read count: with lines that differ one from the next, a read of two or more lines
    ' finds them unequal, a read of one line (also for 0 and negative counts) succeeds.
    SetReader "differing"
    cases = Array(Array(5, 5), Array(2, 5), Array(1, 0), Array(0, 0), Array(-3, 0))
    For Each k In cases
        ctl.SetReadCount k(0)
        rc = ctl.ReadPageOnce(PORT, 5, s)
        Check "read count " & k(0) & ": ReadPageOnce of differing lines", rc, k(1)
    Next
    ctl.SetReadCount 5
    SetReader "normal"
    AreaDone "settings"
End Sub

' Calls a method by name with the arguments of a case; its string arguments are the variables
' v (one page), or m, p, vn, sn (GetVersion). (This cscript has no Eval.)
Function CallMethod(name, a)
    Select Case name
        Case "ReadPageOnce": CallMethod = ctl.ReadPageOnce(a(0), a(1), v)
        Case "ReadPageWait": CallMethod = ctl.ReadPageWait(a(0), a(1), v, a(2))
        Case "ReadPage": CallMethod = ctl.ReadPage(v)
        Case "InitReader": CallMethod = ctl.InitReader(a(0), a(1), a(2), a(3))
        Case "WritePage": CallMethod = ctl.WritePage(a(0), a(1), a(2))
        Case "Login": CallMethod = ctl.Login(a(0), a(1), a(2))
        Case "GetVersion": CallMethod = ctl.GetVersion(a(0), m, p, vn, sn)
        Case "Reset": CallMethod = ctl.Reset(a(0))
        Case Else: Fail "no such method in the cases: " & name
    End Select
End Function

Function CallText(name, a)
    Dim j, t
    t = ""
    For j = 0 To UBound(a)
        If j > 0 Then t = t & ", "
        t = t & Show(a(j))
    Next
    CallText = name & "(" & t & ")"
End Function

' Failing calls: the result, the messages describing it, and strings left as they were.
Sub FailingCalls()
    Dim cases, k, what
    On Error Resume Next
    ' reader state during the call, method, arguments (without the string ones), result
    cases = Array( _
        Array("normal", "ReadPageOnce", Array(PORT, 32), 11), _
        Array("normal", "ReadPageOnce", Array(PORT, -1), 11), _
        Array("normal", "ReadPageOnce", Array(NO_PORT, 5), 10), _
        Array("normal", "ReadPageWait", Array(PORT, 32, 1), 11), _
        Array("normal", "ReadPageWait", Array(NO_PORT, 5, 1), 10), _
        Array("normal", "ReadPageWait", Array(PORT, 5, -1), 14), _
        Array("normal", "ReadPage", Array(), 2), _
        Array("normal", "InitReader", Array(PORT, 32, True, 0), 11), _
        Array("normal", "InitReader", Array(NO_PORT, 5, True, 0), 10), _
        Array("normal", "WritePage", Array(PORT, 32, "0123456789ABCDEF"), 11), _
        Array("normal", "WritePage", Array(PORT, 7, "0123456789ABCDE"), 9), _
        Array("normal", "WritePage", Array(PORT, 7, "0123456789ABCDEF0"), 9), _
        Array("normal", "WritePage", Array(PORT, 7, "0123456789ABCDEX"), 9), _
        Array("normal", "WritePage", Array(NO_PORT, 7, "0123456789ABCDEF"), 10), _
        Array("normal", "Login", Array(PORT, 2, PW0), 15), _
        Array("normal", "Login", Array(PORT, -1, PW0), 15), _
        Array("normal", "Login", Array(PORT, 0, "000000000000000"), 9), _
        Array("normal", "Login", Array(NO_PORT, 0, PW0), 10), _
        Array("normal", "GetVersion", Array(NO_PORT), 10), _
        Array("normal", "Reset", Array(NO_PORT), 10), _
        Array("no tag", "ReadPageOnce", Array(PORT, 5), 7), _
        Array("no tag", "ReadPageWait", Array(PORT, 5, 1), 14), _
        Array("no tag", "WritePage", Array(PORT, 7, "0123456789ABCDEF"), 7), _
        Array("no tag", "Login", Array(PORT, 0, PW0), 16), _
        Array("status-f", "ReadPageOnce", Array(PORT, 5), 6), _
        Array("status-f", "WritePage", Array(PORT, 7, "0123456789ABCDEF"), 8), _
        Array("status-f", "Login", Array(PORT, 0, PW0), 19), _
        Array("status-n", "GetVersion", Array(PORT), 4), _
        Array("silence", "ReadPageOnce", Array(PORT, 5), 12), _
        Array("silence", "ReadPageWait", Array(PORT, 5, 1), 14), _
        Array("silence", "WritePage", Array(PORT, 7, "0123456789ABCDEF"), 12), _
        Array("silence", "Login", Array(PORT, 0, PW0), 12), _
        Array("silence", "GetVersion", Array(PORT), 12), _
        Array("silence", "Reset", Array(PORT), 0), _
        Array("overlong", "ReadPageOnce", Array(PORT, 5), 3), _
        Array("overlong", "GetVersion", Array(PORT), 3), _
        Array("differing", "ReadPageOnce", Array(PORT, 5), 5), _
        Array("wrong-page", "ReadPageOnce", Array(PORT, 5), 9))
    For Each k In cases
        SetReader k(0)
        what = CallText(k(1), k(2)) & " (reader: " & k(0) & ")"
        v = KEEP : m = KEEP : p = KEEP : vn = KEEP : sn = KEEP
        rc = CallMethod(k(1), k(2))
        Check what, rc, k(3)
        CheckMessages what, k(3)
        CheckTrue what & " leaves its strings as they were", _
            v = KEEP And m = KEEP And p = KEEP And vn = KEEP And sn = KEEP
    Next
    SetReader "normal"
    AreaDone "failures"
End Sub

' The commands the simulator has received that start with `letter`, as its log records them
' (rx "W07...").
Function ReceivedCommands(letter)
    Dim f, text, line, n
    n = 0
    If fso.FileExists(simLog) Then
        Set f = fso.OpenTextFile(simLog, 1)
        text = ""
        If Not f.AtEndOfStream Then text = f.ReadAll
        f.Close
        For Each line In Split(text, vbLf)
            If InStr(line, " rx """ & letter) > 0 Then n = n + 1
        Next
    End If
    ReceivedCommands = n
End Function

' A host string that the conversion to ANSI text would cut short at a NUL is refused whole, as
' malformed page data or a malformed password are (9), and nothing reaches the reader.
Sub HostStrings()
    On Error Resume Next
    Dim page7, writes, logins, cases, k, what
    SetReader "normal"
    rc = ctl.WritePage(PORT, 7, "A5A5A5A55A5A5A5A")
    Check "WritePage(1, 7) before the strings with a NUL", rc, 0
    rc = ctl.ReadPageOnce(PORT, 7, page7)
    Check "ReadPageOnce(1, 7) before the strings with a NUL", rc, 0
    writes = ReceivedCommands("W")
    logins = ReceivedCommands("L")
    CheckTrue "the simulator's log records the write", writes > 0
    ' method, arguments (a NUL in the string), what the case is
    cases = Array( _
        Array("WritePage", Array(PORT, 7, "0123456789ABCDEF" & Chr(0) & "junk"), _
            "page data & NUL & junk"), _
        Array("WritePage", Array(PORT, 7, "0123456789ABCDEF" & Chr(0)), "page data & NUL"), _
        Array("WritePage", Array(PORT, 7, Chr(0) & "0123456789ABCDEF"), "NUL & page data"), _
        Array("Login", Array(PORT, 0, PW0 & Chr(0) & "junk"), "password 0 & NUL & junk"), _
        Array("Login", Array(PORT, 1, PW1 & Chr(0)), "password 1 & NUL"))
    For Each k In cases
        what = k(0) & "(1, " & k(1)(1) & ", " & k(2) & ")"
        rc = CallMethod(k(0), k(1))
        Check what, rc, 9
        CheckMessages what, 9
    Next
    ' The same, the strings passed by value.
    rc = ctl.WritePage(PORT, 7, "0123456789ABCDEF" & Chr(0) & "junk")
    Check "WritePage(1, 7, page data & NUL & junk) by value", rc, 9
    rc = ctl.Login(PORT, 0, PW0 & Chr(0) & "junk")
    Check "Login(1, 0, password 0 & NUL & junk) by value", rc, 9
    Check "no write command reached the reader", ReceivedCommands("W"), writes
    Check "no login command reached the reader", ReceivedCommands("L"), logins
    rc = ctl.ReadPageOnce(PORT, 7, s)
    Check "ReadPageOnce(1, 7) after the strings with a NUL", rc, 0
    Check "page 7 keeps its data", s, page7
    ' The same strings without the NUL and what follows it are taken as they are.
    rc = ctl.Login(PORT, 0, PW0)
    Check "Login(1, 0, password 0) after the refused ones", rc, 0
    CheckTrue "the login command reached the reader", ReceivedCommands("L") = logins + 1
    AreaDone "host strings"
End Sub

Sub ContinuousReading()
    On Error Resume Next
    Dim first, swapped
    SetReader "normal"
    ' Only-different mode: the first delivery, then equal data are not delivered again.
    rc = ctl.InitReader(PORT, 5, True, 0)
    Check "InitReader(1, 5, True, 0)", rc, 0
    rc = ctl.ReadPage(first)
    Check "ReadPage: first delivery", rc, 0
    Check "ReadPage delivers page 5", first, data5
    v = KEEP
    rc = ctl.ReadPage(v)
    Check "ReadPage: the same data again", rc, 21
    Check "ReadPage with equal data leaves the string", v, KEEP
    CheckMessages "after equal data", 21
    ' Another tag: the lines still queued are of the old tag; at the change the lines differ
    ' (5), after it the new tag's data are delivered.
    SimControl "tag swap"
    i = 0
    Do
        rc = ctl.ReadPage(v)
        i = i + 1
    Loop While rc = 21 And i < 400
    Check "ReadPage at the change of tags", rc, 5
    rc = ctl.ReadPage(swapped)
    Check "ReadPage after the change of tags", rc, 0
    CheckTrue "the new tag's data are delivered: " & Show(swapped), _
        IsHexData(swapped) And swapped <> first
    ctl.CloseReader
    rc = ctl.ReadPage(v)
    Check "ReadPage after CloseReader", rc, 2
    CheckMessages "after ReadPage without a reading", 2

    ' Interval mode: with no pause every read is delivered, equal data included; with a pause
    ' of 30 s only the first one.
    rc = ctl.InitReader(PORT, 5, False, 0)
    Check "InitReader(1, 5, False, 0)", rc, 0
    For i = 1 To 2
        s = KEEP
        rc = ctl.ReadPage(s)
        Check "interval mode, no pause: ReadPage #" & i, rc, 0
        Check "interval mode, no pause: data #" & i, s, swapped
    Next
    ctl.CloseReader
    rc = ctl.InitReader(PORT, 5, False, 30)
    Check "InitReader(1, 5, False, 30)", rc, 0
    rc = ctl.ReadPage(s)
    Check "interval mode: the first read is delivered", rc, 0
    v = KEEP
    rc = ctl.ReadPage(v)
    Check "interval mode: a read within the pause", rc, 22
    Check "interval mode: the string stays", v, KEEP
    ctl.CloseReader
    CheckMessages "CloseReader keeps the last error", 22

    ' A single transaction ends a continuous reading, also when it fails before opening a port.
    rc = ctl.InitReader(PORT, 5, True, 0)
    Check "InitReader again", rc, 0
    rc = ctl.ReadPageOnce(PORT, 40, v)
    Check "ReadPageOnce(1, 40) during continuous reading", rc, 11
    rc = ctl.ReadPage(v)
    Check "ReadPage after the single transaction", rc, 2
    AreaDone "continuous reading"
End Sub

FreshControl
SinglePageRead
PageWrite
LoginCases
Identity
Settings
FailingCalls
HostStrings
ContinuousReading  ' last: it swaps the simulated tag
Set ctl = Nothing
Check "releasing the control", True, True

Finish "vbscript suite done"
