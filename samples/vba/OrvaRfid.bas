Attribute VB_Name = "OrvaRfid"
' SPDX-License-Identifier: MIT
' ORVA RFID from VBA (Excel, Access, Word; 32-bit and 64-bit Office): every method of the control.
'
' Office loads the control of its own width: 64-bit Office the 64-bit ORVA_RFID.OCX (registered
' with %windir%\System32\regsvr32), 32-bit Office the 32-bit one (%windir%\SysWOW64\regsvr32 on
' 64-bit Windows). The code is the same for both.
'
' Import this module and OrvaRfidCodes.bas beside it, the result-code constants (VBA editor:
' File > Import File...). Early binding: Tools > References > "ORVA_RFID ActiveX-Steuerelement-Modul"
' (the type library ORVA_RFIDLib, listed once the control is registered), then
' `Dim rfid As New ORVA_RFIDLib.ORVA_RFID`. The code below binds late with CreateObject and needs
' no reference. Without a reader, run it against orva-rfid-sim; the login uses password 0 of the
' simulator's tag, 0000000000000000.
'
' Every method returns a result code: RFID_OK is success; GetErrorMsgEng / GetErrorMsgGer
' describe the code of the last call. String results come back through the String variables you
' pass (ByRef); a failed call leaves them as they were.
Option Explicit

' A Windows function: 64-bit Office (VBA7) needs PtrSafe on every Declare (and LongPtr for
' handles and pointers; Sleep takes neither). The control's own methods need no Declare.
#If VBA7 Then
Private Declare PtrSafe Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As Long)
#Else
Private Declare Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As Long)
#End If

Private Const RFID_PORT As Integer = 1   ' COM1

Private Function LastMessage(rfid As Object) As String
    Dim msg As String
    rfid.GetErrorMsgEng msg
    LastMessage = msg
End Function

' Reads page 5, writes page 10 and reads it back.
Public Sub ReadAndWrite()
    Dim rfid As Object, rc As Integer, data As String
    Set rfid = CreateObject("ORVARFID.ORVARFIDCtrl.1")

    ' The kind of tag (0 or 1; the simulator's is 0) and how many data lines a read waits for.
    If Not rfid.SetTagType(0) Then Debug.Print "tag type refused"
    rfid.SetReadCount 5

    rc = rfid.ReadPageOnce(RFID_PORT, 5, data)
    If rc = RFID_OK Then Debug.Print "page 5 = " & data Else Debug.Print "read: " & LastMessage(rfid)

    rc = rfid.WritePage(RFID_PORT, 10, "0123456789ABCDEF")   ' verified by reading back
    If rc <> RFID_OK Then Debug.Print "write: " & LastMessage(rfid)

    ' Wait up to 10 seconds for a tag to be brought to the reader.
    rc = rfid.ReadPageWait(RFID_PORT, 10, data, 10)
    If rc = RFID_OK Then Debug.Print "page 10 = " & data Else Debug.Print "wait: " & LastMessage(rfid)
End Sub

' Watches page 5 for 10 seconds and prints each new value (only-different mode).
Public Sub WatchPage()
    Dim rfid As Object, rc As Integer, data As String, until As Date
    Set rfid = CreateObject("ORVARFID.ORVARFIDCtrl.1")

    rc = rfid.InitReader(RFID_PORT, 5, True, 0)   ' the port stays open until CloseReader
    If rc <> RFID_OK Then
        Debug.Print "InitReader: " & LastMessage(rfid)
        Exit Sub
    End If
    until = Now + TimeSerial(0, 0, 10)
    Do While Now < until
        rc = rfid.ReadPage(data)
        If rc = RFID_OK Then
            Debug.Print Format(Now, "hh:nn:ss") & " new data " & data
        ElseIf rc <> RFID_E_EQUAL Then
            Debug.Print Format(Now, "hh:nn:ss") & " " & LastMessage(rfid)
        End If
        DoEvents   ' ReadPage blocks for a moment; keep the host responsive
        Sleep 50   ' and give the processor back between deliveries
    Loop
    rfid.CloseReader
End Sub

' The reader's identity, a reset, a login and the German message of a failed call.
Public Sub ReaderInfo()
    Dim rfid As Object, rc As Integer, data As String
    Dim maker As String, product As String, version As String, serial As String, msg As String
    Set rfid = CreateObject("ORVARFID.ORVARFIDCtrl.1")

    rc = rfid.GetVersion(RFID_PORT, maker, product, version, serial)
    If rc = RFID_OK Then Debug.Print maker & " " & product & " version " & version & " serial " & serial

    rc = rfid.Reset(RFID_PORT)   ' the reader back in its starting state
    If rc <> RFID_OK Then Debug.Print "reset: " & LastMessage(rfid)

    rc = rfid.Login(RFID_PORT, 0, "0000000000000000")   ' password 0 of the tag
    rfid.GetErrorMsgGer msg
    Debug.Print "Login: " & rc & " (" & msg & ")"

    rc = rfid.ReadPageOnce(RFID_PORT, 99, data)   ' page 99 does not exist
    If rc = RFID_E_PAGE Then Debug.Print "page 99: " & LastMessage(rfid)
End Sub

' The control's About box (a modal dialog).
Public Sub About()
    Dim rfid As Object
    Set rfid = CreateObject("ORVARFID.ORVARFIDCtrl.1")
    rfid.AboutBox
End Sub
