// SPDX-License-Identifier: MIT
// ORVA RFID from C++ through IDispatch: every method of the control, one after the other.
//
// A program loads the control of its own width: a 64-bit program the 64-bit ORVA_RFID.OCX
// (registered with %windir%\System32\regsvr32), a 32-bit program the 32-bit one
// (%windir%\SysWOW64\regsvr32 on 64-bit Windows, regsvr32 on 32-bit Windows). The code is the
// same for both. Build it with orva_rfid_codes.h, the result-code constants, in the same folder:
// with Visual C++ from the x64 (64-bit) or the x86 (32-bit) Native Tools Command Prompt
//     cl /EHsc orva_rfid_sample.cpp ole32.lib oleaut32.lib
// or with mingw-w64, 64-bit and 32-bit (the program is a.exe)
//     x86_64-w64-mingw32-g++ -static orva_rfid_sample.cpp -lole32 -loleaut32 -luuid
//     i686-w64-mingw32-g++ -static orva_rfid_sample.cpp -lole32 -loleaut32 -luuid
// and run it with the reader's COM port number:  orva_rfid_sample 1
// With --about it also shows the control's About box, which waits until you close it. Without a
// reader, run it against orva-rfid-sim; the login uses password 0 of the simulator's tag,
// 0000000000000000.
//
// Every method returns a short result code (RFID_OK = success); GetErrorMsgEng/GetErrorMsgGer
// describe the code of the last call. A BSTR* parameter is passed as VT_BYREF|VT_BSTR: the
// control replaces the string on success and leaves it as it was on failure.
#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orva_rfid_codes.h"

namespace {

IDispatch* g_rfid = nullptr;

// Calls a method by name. `args` are in the method's parameter order; Invoke wants them
// reversed. Returns true when the call itself succeeded, with the method's result in *result
// (VT_EMPTY for a method without one).
bool Invoke(const wchar_t* name, std::vector<VARIANT> args, VARIANT* result) {
    VariantInit(result);
    DISPID id;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    if (FAILED(g_rfid->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr,
                         static_cast<UINT>(reversed.size()), 0};
    HRESULT hr = g_rfid->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                                nullptr, nullptr);
    if (FAILED(hr)) {
        std::printf("%ls failed: HRESULT 0x%08lX\n", name, static_cast<unsigned long>(hr));
        return false;
    }
    return true;
}

// Calls a method that returns a result code; -1 when the call itself failed.
short CallMethod(const wchar_t* name, std::vector<VARIANT> args) {
    VARIANT result;
    if (!Invoke(name, args, &result)) return -1;
    if (result.vt != VT_I2) return RFID_OK;
    return result.iVal;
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

// The message of the last call's result code, in English (GetErrorMsgEng) or German
// (GetErrorMsgGer).
std::string LastMessage(const wchar_t* method) {
    BSTR msg = nullptr;
    CallMethod(method, {StringOut(&msg)});
    std::string text = Utf8(msg);
    SysFreeString(msg);
    return text;
}

int g_problems = 0;

// Prints the outcome of a call with the control's own message for its code; counts a result
// other than the expected one as a problem.
void Expect(const char* what, short rc, short expected) {
    std::printf("%s: %d (%s)\n", what, rc, LastMessage(L"GetErrorMsgEng").c_str());
    if (rc != expected) ++g_problems;
}

}  // namespace

int main(int argc, char** argv) {
    short port = 1;
    bool about = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--about") == 0) {
            about = true;
        } else {
            port = static_cast<short>(std::atoi(argv[i]));
        }
    }
    CoInitialize(nullptr);  // the control lives in a single-threaded apartment

    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"ORVARFID.ORVARFIDCtrl.1", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&g_rfid)))) {
        std::printf(
            "cannot create the control: is the ORVA_RFID.OCX of this program's width "
            "registered?\n");
        return 1;
    }

    // The kind of tag (0 or 1; the simulator's is 0) and how many data lines a read waits for.
    VARIANT accepted;
    if (!Invoke(L"SetTagType", {Short(0)}, &accepted) || accepted.vt != VT_BOOL ||
        accepted.boolVal != VARIANT_TRUE) {
        ++g_problems;
    }
    CallMethod(L"SetReadCount", {Short(5)});

    // Who is the reader?
    BSTR maker = nullptr, product = nullptr, version = nullptr, serial = nullptr;
    short rc = CallMethod(L"GetVersion", {Short(port), StringOut(&maker), StringOut(&product),
                                          StringOut(&version), StringOut(&serial)});
    Expect("GetVersion", rc, RFID_OK);
    if (rc == RFID_OK) {
        std::printf("  reader %s/%s, version %s, serial %s\n", Utf8(maker).c_str(),
                    Utf8(product).c_str(), Utf8(version).c_str(), Utf8(serial).c_str());
    }
    for (BSTR text : {maker, product, version, serial}) SysFreeString(text);

    // Reset the reader to its starting state.
    Expect("Reset", CallMethod(L"Reset", {Short(port)}), RFID_OK);

    // Read page 5 once.
    BSTR data = nullptr;
    rc = CallMethod(L"ReadPageOnce", {Short(port), Short(5), StringOut(&data)});
    Expect("ReadPageOnce page 5", rc, RFID_OK);
    if (rc == RFID_OK) std::printf("  page 5 = %s\n", Utf8(data).c_str());

    // Write page 10 (the control verifies it by reading it back), then read it.
    BSTR newData = SysAllocString(L"0123456789ABCDEF");
    rc = CallMethod(L"WritePage", {Short(port), Short(10), StringIn(newData)});
    Expect("WritePage page 10", rc, RFID_OK);
    rc = CallMethod(L"ReadPageOnce", {Short(port), Short(10), StringOut(&data)});
    Expect("ReadPageOnce page 10", rc, RFID_OK);
    if (rc == RFID_OK) {
        std::printf("  page 10 = %s\n", Utf8(data).c_str());
        if (Utf8(data) != Utf8(newData)) ++g_problems;
    }
    SysFreeString(newData);

    // Wait up to 5 seconds for a tag, then read page 5.
    rc = CallMethod(L"ReadPageWait", {Short(port), Short(5), StringOut(&data), Short(5)});
    Expect("ReadPageWait page 5", rc, RFID_OK);

    // Log in to the tag with its password 0.
    BSTR password = SysAllocString(L"0000000000000000");
    rc = CallMethod(L"Login", {Short(port), Short(0), StringIn(password)});
    SysFreeString(password);
    Expect("Login password 0", rc, RFID_OK);

    // Continuous reading in only-different mode: RFID_OK = new data, RFID_E_EQUAL = unchanged,
    // RFID_E_NOTAG = no tag. ReadPage waits for the reader's next lines.
    rc = CallMethod(L"InitReader", {Short(port), Short(5), Bool(true), Short(0)});
    Expect("InitReader page 5", rc, RFID_OK);
    for (int i = 0; i < 3; ++i) {
        rc = CallMethod(L"ReadPage", {StringOut(&data)});
        if (rc == RFID_OK) {
            std::printf("  ReadPage: new data %s\n", Utf8(data).c_str());
        } else if (rc == RFID_E_EQUAL) {
            std::printf("  ReadPage: same data\n");
        } else if (rc == RFID_E_NOTAG) {
            std::printf("  ReadPage: no tag\n");
        } else {
            Expect("  ReadPage", rc, RFID_OK);
        }
    }
    CallMethod(L"CloseReader", {});

    // Error messages: page 99 does not exist.
    rc = CallMethod(L"ReadPageOnce", {Short(port), Short(99), StringOut(&data)});
    std::printf("ReadPageOnce page 99: %d - %s / %s\n", rc, LastMessage(L"GetErrorMsgEng").c_str(),
                LastMessage(L"GetErrorMsgGer").c_str());
    if (rc != RFID_E_PAGE) ++g_problems;

    // The About box: a modal dialog, shown only when asked for.
    if (about) CallMethod(L"AboutBox", {});

    SysFreeString(data);
    g_rfid->Release();
    CoUninitialize();
    std::printf("%d problem(s)\nsample done\n", g_problems);
    return g_problems;
}
