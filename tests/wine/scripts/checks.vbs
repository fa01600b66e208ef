' SPDX-License-Identifier: MIT
' The helpers of the harness's test scripts. The harness puts this file in front of each script
' (test_script in lib.sh): this cscript has neither ExecuteGlobal nor .wsf jobs, so a script
' cannot load a file of its own. A script therefore starts with its own comment, not with
' Option Explicit, and leaves `failures` and `checks` to this file.
Option Explicit
On Error Resume Next  ' every call is followed by a check, which reports an error it raised

Dim failures, checks
failures = 0
checks = 0

' The value of the argument /name:value, or "" without one.
Function ArgValue(name)
    Dim i, a
    ArgValue = ""
    For i = 0 To WScript.Arguments.Count - 1
        a = WScript.Arguments(i)
        If LCase(Left(a, Len(name) + 2)) = "/" & name & ":" Then ArgValue = Mid(a, Len(name) + 3)
    Next
End Function

' Whether the switch /name is among the arguments.
Function HasSwitch(name)
    Dim i
    HasSwitch = False
    For i = 0 To WScript.Arguments.Count - 1
        If LCase(WScript.Arguments(i)) = "/" & name Then HasSwitch = True
    Next
End Function

Sub Fail(text)
    failures = failures + 1
    WScript.Echo "FAIL: " & text
End Sub

' A value as a failure line shows it: strings quoted (NULs visible, long ones cut), other
' values with their type.
Function Show(x)
    If IsObject(x) Then
        Show = "an object"
    ElseIf IsArray(x) Then
        Show = "an array"
    ElseIf VarType(x) = vbString Then
        If Len(x) > 40 Then Show = """" & Left(x, 40) & "..."" (" & Len(x) & " characters)" _
        Else Show = """" & Replace(x, Chr(0), "<NUL>") & """"
    Else
        Show = CStr(x) & " (" & TypeName(x) & ")"
    End If
End Function

' The call before must have raised no error, and `actual` must equal `expected` in type and
' value: a method result is an Integer (VT_I2) or a Boolean (VT_BOOL).
Sub Check(what, actual, expected)
    checks = checks + 1
    If Err.Number <> 0 Then
        Fail what & ": the call raised error 0x" & Hex(Err.Number) & " " & Err.Description
        Err.Clear
    ElseIf VarType(actual) <> VarType(expected) Then
        Fail what & ": got " & Show(actual) & ", expected " & Show(expected)
    ElseIf actual <> expected Then
        Fail what & ": got " & Show(actual) & ", expected " & Show(expected)
    End If
End Sub

Sub CheckTrue(what, condition)
    Check what, CBool(condition), True
End Sub

' Sixteen hexadecimal digits: page data.
Function IsHexData(s)
    Dim i
    IsHexData = (VarType(s) = vbString And Len(s) = 16)
    If IsHexData Then
        For i = 1 To 16
            If InStr("0123456789ABCDEFabcdef", Mid(s, i, 1)) = 0 Then IsHexData = False
        Next
    End If
End Function

' The summary, the script's marker line, and the number of failures as its exit code. Without
' the marker the harness fails the run: cscript exits 0 in silence when a script stops on an
' error, and prints nothing when it crashes.
Sub Finish(marker)
    WScript.Echo checks & " checks, " & failures & " failed"
    WScript.Echo marker
    WScript.Quit failures
End Sub
