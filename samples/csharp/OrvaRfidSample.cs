// SPDX-License-Identifier: MIT
// ORVA RFID from C# (late-bound with `dynamic`): every method of the control, one after the
// other.
//
// Built for AnyCPU together with OrvaRfidCodes.cs, the result-code constants beside this file,
// for example
//     csc /platform:anycpu OrvaRfidSample.cs OrvaRfidCodes.cs
//     (or dotnet build with OrvaRfidSample.csproj beside these files)
// the program runs as a 64-bit process on 64-bit Windows and loads the 64-bit ORVA_RFID.OCX
// (registered with %windir%\System32\regsvr32); on 32-bit Windows, or built with "Prefer
// 32-bit" (/platform:anycpu32bitpreferred) or for x86, it runs as a 32-bit process and loads
// the 32-bit control (%windir%\SysWOW64\regsvr32 on 64-bit Windows). Register the one it needs,
// or both; the program says which one it looks for.
// Run it with the reader's COM port number:  OrvaRfidSample 1
// With --about it also shows the control's About box, which waits until you close it. Without a
// reader, run it against orva-rfid-sim; the login uses password 0 of the simulator's tag,
// 0000000000000000.
//
// Every method returns a short result code; compare it as an OrvaRfidCode (RFID_OK is
// success). GetErrorMsgEng / GetErrorMsgGer describe the code of the last call. String results
// come back through `ref string` arguments; a failed call leaves them as they were.
using System;
using Orva.Rfid;  // OrvaRfidCode, the result codes (OrvaRfidCodes.cs beside this file)

static class OrvaRfidSample
{
    [STAThread]  // the control lives in a single-threaded apartment
    static int Main(string[] args)
    {
        short port = 1;
        bool about = false;
        foreach (string arg in args)
        {
            if (arg == "--about") about = true;
            else port = short.Parse(arg);
        }
        // An in-process control loads only into a process of its own width.
        string width = Environment.Is64BitProcess ? "64-bit" : "32-bit";
        Console.WriteLine("a {0} process: it needs the {0} ORVA_RFID.OCX", width);
        Type type = Type.GetTypeFromProgID("ORVARFID.ORVARFIDCtrl.1");
        if (type == null)
        {
            Console.WriteLine("the {0} ORVA_RFID.OCX is not registered", width);
            return 1;
        }
        dynamic rfid;
        try
        {
            rfid = Activator.CreateInstance(type);
        }
        catch (System.Runtime.InteropServices.COMException e)
        {
            // REGDB_E_CLASSNOTREG: the class is registered for the other width only.
            Console.WriteLine("the {0} ORVA_RFID.OCX is not registered ({1})", width, e.Message);
            return 1;
        }

        // The kind of tag (0 or 1; the simulator's is 0) and how many data lines a read waits for.
        bool accepted = rfid.SetTagType((short)0);
        if (!accepted) problems++;
        rfid.SetReadCount((short)5);

        string maker = "", product = "", version = "", serial = "";
        short rc = rfid.GetVersion(port, ref maker, ref product, ref version, ref serial);
        Expect(rfid, "GetVersion", rc, OrvaRfidCode.RFID_OK);
        if ((OrvaRfidCode)rc == OrvaRfidCode.RFID_OK)
            Console.WriteLine("  reader {0}/{1} version {2} serial {3}", maker, product, version, serial);

        // Reset the reader to its starting state.
        rc = rfid.Reset(port);
        Expect(rfid, "Reset", rc, OrvaRfidCode.RFID_OK);

        string data = "";
        rc = rfid.ReadPageOnce(port, (short)5, ref data);
        Expect(rfid, "ReadPageOnce page 5", rc, OrvaRfidCode.RFID_OK);
        if ((OrvaRfidCode)rc == OrvaRfidCode.RFID_OK) Console.WriteLine("  page 5 = {0}", data);

        const string written = "0123456789ABCDEF";
        rc = rfid.WritePage(port, (short)10, written);  // verified by reading back
        Expect(rfid, "WritePage page 10", rc, OrvaRfidCode.RFID_OK);

        // Wait up to 5 seconds for a tag, then read page 10.
        rc = rfid.ReadPageWait(port, (short)10, ref data, (short)5);
        Expect(rfid, "ReadPageWait page 10", rc, OrvaRfidCode.RFID_OK);
        if ((OrvaRfidCode)rc == OrvaRfidCode.RFID_OK && data != written) problems++;

        // Log in to the tag with its password 0.
        rc = rfid.Login(port, (short)0, "0000000000000000");
        Expect(rfid, "Login password 0", rc, OrvaRfidCode.RFID_OK);

        // Continuous reading: the port stays open until CloseReader. In only-different mode
        // ReadPage gives RFID_OK with new data, RFID_E_EQUAL for the same, RFID_E_NOTAG without
        // a tag; it waits for the reader's next lines.
        rc = rfid.InitReader(port, (short)5, true, (short)0);
        Expect(rfid, "InitReader page 5", rc, OrvaRfidCode.RFID_OK);
        for (int i = 0; i < 3 && (OrvaRfidCode)rc == OrvaRfidCode.RFID_OK; i++)
        {
            OrvaRfidCode got = (OrvaRfidCode)rfid.ReadPage(ref data);
            if (got == OrvaRfidCode.RFID_OK) Console.WriteLine("  new data {0}", data);
            else if (got == OrvaRfidCode.RFID_E_EQUAL) Console.WriteLine("  same data");
            else if (got == OrvaRfidCode.RFID_E_NOTAG) Console.WriteLine("  no tag");
            else Expect(rfid, "  ReadPage", (short)got, OrvaRfidCode.RFID_OK);
        }
        rfid.CloseReader();

        // Messages in both languages: page 99 does not exist.
        rc = rfid.ReadPageOnce(port, (short)99, ref data);
        string german = "";
        rfid.GetErrorMsgGer(ref german);
        Console.WriteLine("ReadPageOnce page 99: {0} - {1} / {2}", rc, Message(rfid), german);
        if ((OrvaRfidCode)rc != OrvaRfidCode.RFID_E_PAGE) problems++;

        // The About box: a modal dialog, shown only when asked for.
        if (about) rfid.AboutBox();

        Console.WriteLine("{0} problem(s)", problems);
        return problems;
    }

    static int problems = 0;

    // Prints the outcome of a call with the control's own message for its code; counts a result
    // other than the expected one as a problem.
    static void Expect(dynamic rfid, string what, short rc, OrvaRfidCode expected)
    {
        Console.WriteLine("{0}: {1} ({2})", what, rc, Message(rfid));
        if ((OrvaRfidCode)rc != expected) problems++;
    }

    static string Message(dynamic rfid)
    {
        string msg = "";
        rfid.GetErrorMsgEng(ref msg);
        return msg;
    }
}
