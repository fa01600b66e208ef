// ORVA RFID from C# (late-bound with `dynamic`): read a page, write a page, watch a page,
// and error messages.
//
// Built for AnyCPU, for example
//     csc /platform:anycpu OrvaRfidSample.cs
//     (or dotnet build with OrvaRfidSample.csproj beside this file)
// the program runs as a 64-bit process on 64-bit Windows and loads the 64-bit ORVA_RFID.OCX
// (registered with %windir%\System32\regsvr32); on 32-bit Windows, or built with "Prefer
// 32-bit" (/platform:anycpu32bitpreferred) or for x86, it runs as a 32-bit process and loads
// the 32-bit control (%windir%\SysWOW64\regsvr32 on 64-bit Windows). Register the one it needs,
// or both; the program says which one it looks for.
// Run it with the reader's COM port number:  OrvaRfidSample 1
//
// Every method returns a short error code: 0 is success, GetErrorMsgEng / GetErrorMsgGer
// describe the code of the last call. String results come back through `ref string`
// arguments; a failed call leaves them as they were.
using System;
using System.Threading;

static class OrvaRfidSample
{
    const short EqualData = 21;  // ReadPage in only-different mode: nothing new

    [STAThread]  // the control lives in a single-threaded apartment
    static int Main(string[] args)
    {
        short port = args.Length > 0 ? short.Parse(args[0]) : (short)1;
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

        string data = "";
        short rc = rfid.ReadPageOnce(port, (short)5, ref data);
        Console.WriteLine("ReadPageOnce page 5: {0} {1}", rc, rc == 0 ? data : Message(rfid));

        rc = rfid.WritePage(port, (short)10, "0123456789ABCDEF");  // verified by reading back
        Console.WriteLine("WritePage page 10: {0} ({1})", rc, Message(rfid));

        string maker = "", product = "", version = "", serial = "";
        rc = rfid.GetVersion(port, ref maker, ref product, ref version, ref serial);
        if (rc == 0) Console.WriteLine("reader {0}/{1} version {2} serial {3}", maker, product, version, serial);

        // Continuous reading: the port stays open until CloseReader.
        rc = rfid.InitReader(port, (short)5, true, (short)0);
        Console.WriteLine("InitReader page 5: {0} ({1})", rc, Message(rfid));
        for (int i = 0; i < 10 && rc == 0; i++)
        {
            short got = rfid.ReadPage(ref data);
            if (got == 0) Console.WriteLine("  new data {0}", data);
            else if (got != EqualData) Console.WriteLine("  {0}", Message(rfid));
            Thread.Sleep(200);
        }
        rfid.CloseReader();

        // Messages in both languages: page 99 does not exist.
        rc = rfid.ReadPageOnce(port, (short)99, ref data);
        string german = "";
        rfid.GetErrorMsgGer(ref german);
        Console.WriteLine("ReadPageOnce page 99: {0} - {1} / {2}", rc, Message(rfid), german);
        return 0;
    }

    static string Message(dynamic rfid)
    {
        string msg = "";
        rfid.GetErrorMsgEng(ref msg);
        return msg;
    }
}
