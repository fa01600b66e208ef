// ORVA RFID from C++ through IDispatch: read a page, write a page, watch a page, and error
// messages.
//
// Build as a 32-bit program (the control is a 32-bit DLL), for example
//     cl /EHsc orva_rfid_sample.cpp ole32.lib oleaut32.lib
//     i686-w64-mingw32-g++ -static orva_rfid_sample.cpp -lole32 -loleaut32 -luuid
// and run it with the reader's COM port number:  orva_rfid_sample 1
//
// The control must be registered (regsvr32 ORVA_RFID.OCX). Every method returns a short error
// code (0 = success); GetErrorMsgEng/GetErrorMsgGer describe the code of the last call.
// A BSTR* parameter is passed as VT_BYREF|VT_BSTR: the control replaces the string on success
// and leaves it as it was on failure.
#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

IDispatch* g_rfid = nullptr;

// Calls a method by name. `args` are in the method's parameter order; Invoke wants them
// reversed. Returns the method's error code (or -1 when the call itself failed).
short CallMethod(const wchar_t* name, std::vector<VARIANT> args) {
    DISPID id;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    if (FAILED(g_rfid->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return -1;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr,
                         static_cast<UINT>(reversed.size()), 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = g_rfid->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                &result, nullptr, nullptr);
    if (FAILED(hr)) {
        std::printf("%ls failed: HRESULT 0x%08lX\n", name, static_cast<unsigned long>(hr));
        return -1;
    }
    return result.vt == VT_I2 ? result.iVal : 0;
}

VARIANT Short(short value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT Bool(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT StringIn(BSTR text) {  // BSTR by value; the caller keeps and frees it
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text;
    return v;
}

VARIANT StringOut(BSTR* text) {  // BSTR* : the control writes the result here
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_BSTR;
    v.pbstrVal = text;
    return v;
}

std::string Utf8(BSTR text) {
    if (text == nullptr) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 1 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

// The message of the last call's error code, in English or German.
std::string LastMessage(const wchar_t* method = L"GetErrorMsgEng") {
    BSTR msg = nullptr;
    CallMethod(method, {StringOut(&msg)});
    std::string text = Utf8(msg);
    SysFreeString(msg);
    return text;
}

int g_problems = 0;

void Report(const char* what, short rc) {
    std::printf("%s: %d (%s)\n", what, rc, LastMessage().c_str());
    if (rc != 0) ++g_problems;
}

}  // namespace

int main(int argc, char** argv) {
    const short port = static_cast<short>(argc > 1 ? std::atoi(argv[1]) : 1);
    CoInitialize(nullptr);  // the control lives in a single-threaded apartment

    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"ORVARFID.ORVARFIDCtrl.1", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&g_rfid)))) {
        std::printf("cannot create the control: is ORVA_RFID.OCX registered?\n");
        return 1;
    }

    // Read page 5 once.
    BSTR data = nullptr;
    short rc = CallMethod(L"ReadPageOnce", {Short(port), Short(5), StringOut(&data)});
    Report("ReadPageOnce page 5", rc);
    if (rc == 0) std::printf("  page 5 = %s\n", Utf8(data).c_str());

    // Write page 10 (the control verifies it by reading it back), then read it.
    BSTR newData = SysAllocString(L"0123456789ABCDEF");
    rc = CallMethod(L"WritePage", {Short(port), Short(10), StringIn(newData)});
    SysFreeString(newData);
    Report("WritePage page 10", rc);
    rc = CallMethod(L"ReadPageOnce", {Short(port), Short(10), StringOut(&data)});
    Report("ReadPageOnce page 10", rc);
    if (rc == 0) std::printf("  page 10 = %s\n", Utf8(data).c_str());

    // Continuous reading in only-different mode: 0 = new data, 21 = unchanged, 7 = no tag.
    rc = CallMethod(L"InitReader", {Short(port), Short(5), Bool(true), Short(0)});
    Report("InitReader page 5", rc);
    for (int i = 0; i < 3; ++i) {
        rc = CallMethod(L"ReadPage", {StringOut(&data)});
        std::printf("  ReadPage: %d%s%s\n", rc, rc == 0 ? " new data " : "",
                    rc == 0 ? Utf8(data).c_str() : "");
        Sleep(200);
    }
    CallMethod(L"CloseReader", {});

    // Error messages: page 99 does not exist.
    rc = CallMethod(L"ReadPageOnce", {Short(port), Short(99), StringOut(&data)});
    std::printf("ReadPageOnce page 99: %d - %s / %s\n", rc, LastMessage().c_str(),
                LastMessage(L"GetErrorMsgGer").c_str());
    if (rc != 11) ++g_problems;

    SysFreeString(data);
    g_rfid->Release();
    CoUninitialize();
    std::printf("%d problem(s)\nsample done\n", g_problems);
    return g_problems;
}
