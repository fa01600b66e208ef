' ORVA RFID from VBScript: read a page, write a page, watch a page, and error messages.
'
' The script host loads the control of its own width. Register the control once (as
' administrator) with the regsvr32 of the same width as the script host you run it with:
'     %windir%\System32\regsvr32 ORVA_RFID.OCX      the 64-bit control (64-bit Windows)
'     %windir%\SysWOW64\regsvr32 ORVA_RFID.OCX      the 32-bit control (on 32-bit Windows:
'                                                   regsvr32 ORVA_RFID.OCX)
' Run it naming the COM port of the reader (default 1 = COM1):
'     %windir%\System32\cscript //nologo read_write.vbs 1     64-bit script host
'     %windir%\SysWOW64\cscript //nologo read_write.vbs 1     32-bit script host
'
' Every method returns an error code: 0 is success, anything else is explained by
' GetErrorMsgEng / GetErrorMsgGer, which describe the code of the last call.
' String results come back through the variables you pass; a failed call leaves them alone.
Option Explicit

Dim port, rfid, rc, data, maker, product, version, serial, i, problems
port = 1
If WScript.Arguments.Count > 0 Then
    If IsNumeric(WScript.Arguments(0)) Then port = CInt(WScript.Arguments(0))
End If
problems = 0

Set rfid = CreateObject("ORVARFID.ORVARFIDCtrl.1")

' Prints the outcome of a call with the control's own message for its code.
Sub Report(what, rc)
    Dim msg
    rfid.GetErrorMsgEng msg
    WScript.Echo what & ": " & rc & " (" & msg & ")"
    If rc <> 0 Then problems = problems + 1
End Sub

' Who is the reader?
rc = rfid.GetVersion(port, maker, product, version, serial)
Report "GetVersion", rc
If rc = 0 Then WScript.Echo "  reader " & maker & "/" & product & ", version " & version & ", serial " & serial

' Read page 5 of the tag in front of the reader (16 hexadecimal digits).
rc = rfid.ReadPageOnce(port, 5, data)
Report "ReadPageOnce page 5", rc
If rc = 0 Then WScript.Echo "  page 5 = " & data

' Write page 10; the control reads the page back to confirm the write.
rc = rfid.WritePage(port, 10, "0123456789ABCDEF")
Report "WritePage page 10", rc
rc = rfid.ReadPageOnce(port, 10, data)
Report "ReadPageOnce page 10", rc
If rc = 0 Then WScript.Echo "  page 10 = " & data

' Wait up to 5 seconds for a tag, then read page 5.
rc = rfid.ReadPageWait(port, 5, data, 5)
Report "ReadPageWait page 5", rc

' Continuous reading: the port stays open between InitReader and CloseReader.
' With True (only-different mode) ReadPage delivers a page only when its data changed:
' 0 = new data in `data`, 21 = same data as last time, 7 = no tag. ReadPage waits for the
' reader's next lines, so a polling loop needs no pause of its own.
rc = rfid.InitReader(port, 5, True, 0)
Report "InitReader page 5", rc
For i = 1 To 3
    rc = rfid.ReadPage(data)
    If rc = 0 Then
        WScript.Echo "  ReadPage: new data " & data
    Else
        WScript.Echo "  ReadPage: " & rc & " (no new data)"
    End If
Next
rfid.CloseReader

' Error messages in both languages: page 99 does not exist.
rc = rfid.ReadPageOnce(port, 99, data)
Dim english, german
rfid.GetErrorMsgEng english
rfid.GetErrorMsgGer german
WScript.Echo "ReadPageOnce page 99: " & rc & " - " & english & " / " & german
If rc <> 11 Then problems = problems + 1

Set rfid = Nothing
WScript.Echo problems & " problem(s)"
WScript.Echo "sample done"
WScript.Quit problems
