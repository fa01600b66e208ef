// SPDX-License-Identifier: MIT
// An early-bound C++ client of the ORVA RFID control: creates it with CoCreateInstance and
// calls it through IDispatch::Invoke with the argument types of the type library, against the
// reader simulator on COM1 (version line "VA BC0102 234", set by the harness). Also checks the
// standard DISP_E_ results and the OLE interfaces that event-sinking hosts bind to.
// Exit code: the number of failed checks; the last line is "cpp host done".
#include <windows.h>

#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "tests/wine/host/checks.h"
#include "tests/wine/host/dispatch_call.h"
#include "tests/wine/host/event_sink.h"
#include "tests/wine/host/known_ids.h"

using orva::winetest::Args;
using orva::winetest::Call;
using orva::winetest::CallResult;
using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;
using orva::winetest::ExpectText;

namespace {

enum Dispid : DISPID {
    kSetTagType = 1,
    kSetReadCount,
    kInitReader,
    kReadPage,
    kCloseReader,
    kReadPageWait,
    kReadPageOnce,
    kWritePage,
    kLogin,
    kGetVersion,
    kReset,
    kGetErrorMsgEng,
    kGetErrorMsgGer,
    kAboutBox = -552,
};

// A BSTR that frees itself.
struct Str {
    BSTR b = nullptr;
    Str() = default;
    explicit Str(const wchar_t* text) : b(SysAllocString(text)) {}
    ~Str() { SysFreeString(b); }
    Str(const Str&) = delete;
    Str& operator=(const Str&) = delete;
};

bool IsHexData(const wchar_t* s) {
    if (s == nullptr || std::wcslen(s) != 16) return false;
    for (; *s; ++s) {
        if (!std::iswxdigit(*s)) return false;
    }
    return true;
}

// The result of a method that returns an error code: S_OK and VT_I2 `code`.
bool ExpectCode(const CallResult& r, short code, const std::string& what) {
    if (!ExpectHr(r.hr, S_OK, what + ": Invoke")) return false;
    return Expect(r.value.vt == VT_I2 && r.value.iVal == code, what,
                  "result vt " + std::to_string(r.value.vt) + " value " +
                      std::to_string(r.value.vt == VT_I2 ? r.value.iVal : -9999) +
                      ", expected VT_I2 " + std::to_string(code));
}

std::wstring Message(IDispatch* ctl, DISPID which) {
    Str text(L"a previous, longer text that the message replaces");
    Args args;
    args.RefBstr(&text.b);
    CallResult r;
    Call(ctl, which, args, &r);
    ExpectHr(r.hr, S_OK, "message method Invoke");
    Expect(r.value.vt == VT_EMPTY, "a message method returns nothing");
    return text.b ? text.b : L"<null>";
}

void CheckNames(IDispatch* ctl) {
    struct Case {
        const wchar_t* name;
        DISPID id;
        HRESULT hr;
    };
    const Case cases[] = {
        {L"ReadPageOnce", kReadPageOnce, S_OK},
        {L"readpageonce", kReadPageOnce, S_OK},
        {L"READPAGEONCE", kReadPageOnce, S_OK},
        {L"SetTagType", kSetTagType, S_OK},
        {L"getErrorMsgGer", kGetErrorMsgGer, S_OK},
        {L"aboutbox", kAboutBox, S_OK},
        {L"Reset", kReset, S_OK},
        {L"NoSuchMethod", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
    };
    for (const Case& c : cases) {
        LPOLESTR names[1] = {const_cast<LPOLESTR>(c.name)};
        DISPID id = 12345;
        const HRESULT hr = ctl->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        const std::string what = "GetIDsOfNames(" + orva::winetest::Utf8(c.name) + ")";
        ExpectHr(hr, c.hr, what);
        ExpectEq(id, c.id, what + " DISPID");
    }
    // A method with one of its parameters: the parameter's position.
    LPOLESTR names[2] = {const_cast<LPOLESTR>(L"readpagewait"), const_cast<LPOLESTR>(L"STIMEOUT")};
    DISPID ids[2] = {0, 0};
    ExpectHr(ctl->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), S_OK,
             "GetIDsOfNames(readpagewait, STIMEOUT)");
    ExpectEq(ids[0], kReadPageWait, "GetIDsOfNames(readpagewait, ...) method");
    ExpectEq(ids[1], 3, "GetIDsOfNames(..., STIMEOUT) parameter position");
}

void CheckCalls(IDispatch* ctl) {
    // A new control: "OK", into a null BSTR.
    {
        Str msg;
        Args args;
        args.RefBstr(&msg.b);
        CallResult r;
        Call(ctl, kGetErrorMsgEng, args, &r);
        ExpectHr(r.hr, S_OK, "GetErrorMsgEng into a null BSTR");
        ExpectText(msg.b, L"OK", "new control: GetErrorMsgEng");
    }
    // ReadPageOnce with early-bound types, and again as scripts call it: VT_I4 numbers and the
    // flags of a call whose result is used.
    Str data(L"old");
    {
        Args args;
        args.I2(1).I2(5).RefBstr(&data.b);
        CallResult r;
        Call(ctl, kReadPageOnce, args, &r);
        ExpectCode(r, 0, "ReadPageOnce(1, 5)");
        Expect(IsHexData(data.b), "ReadPageOnce(1, 5) data", orva::winetest::Utf8(data.b));
    }
    {
        Str again;
        Args args;
        args.I4(1).I4(5).RefBstr(&again.b);
        CallResult r;
        Call(ctl, kReadPageOnce, args, &r, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
        ExpectCode(r, 0, "ReadPageOnce with VT_I4 arguments and METHOD|PROPERTYGET");
        ExpectText(again.b, data.b, "ReadPageOnce again: the same data");
    }
    {
        VARIANT inner;
        VariantInit(&inner);
        Args args;
        args.I2(1).I2(5).RefVariant(&inner);
        CallResult r;
        Call(ctl, kReadPageOnce, args, &r);
        ExpectCode(r, 0, "ReadPageOnce into VT_BYREF|VT_VARIANT (VT_EMPTY)");
        Expect(inner.vt == VT_BSTR, "the variant now holds a BSTR",
               "vt " + std::to_string(inner.vt));
        if (inner.vt == VT_BSTR) ExpectText(inner.bstrVal, data.b, "the variant's data");
        VariantClear(&inner);
    }
    // A failure leaves the caller's string as it was, the same string.
    {
        Str keep(L"keep");
        const BSTR before = keep.b;
        Args args;
        args.I2(1).I2(40).RefBstr(&keep.b);
        CallResult r;
        Call(ctl, kReadPageOnce, args, &r);
        ExpectCode(r, 11, "ReadPageOnce(1, 40)");
        Expect(keep.b == before, "the failed read leaves the BSTR pointer");
        ExpectText(keep.b, L"keep", "the failed read leaves the text");
        ExpectText(Message(ctl, kGetErrorMsgEng).c_str(), L"Invalid page",
                   "GetErrorMsgEng after 11");
        ExpectText(Message(ctl, kGetErrorMsgGer).c_str(), L"Ung\u00fcltige Page",
                   "GetErrorMsgGer after 11");
    }
    // GetVersion fills four null BSTRs with the fields of the version line.
    {
        Str f[4];
        Args args;
        args.I2(1).RefBstr(&f[0].b).RefBstr(&f[1].b).RefBstr(&f[2].b).RefBstr(&f[3].b);
        CallResult r;
        Call(ctl, kGetVersion, args, &r);
        ExpectCode(r, 0, "GetVersion(1)");
        const wchar_t* expected[4] = {L"A ", L"BC", L"0102", L" 234"};
        for (int i = 0; i < 4; ++i) {
            ExpectText(f[i].b, expected[i], "GetVersion field " + std::to_string(i + 1));
        }
    }
    // SetTagType answers with VT_BOOL.
    {
        const struct {
            short type;
            VARIANT_BOOL result;
        } cases[] = {{1, VARIANT_TRUE}, {2, VARIANT_FALSE}, {0, VARIANT_TRUE}};
        for (const auto& c : cases) {
            Args args;
            args.I2(c.type);
            CallResult r;
            Call(ctl, kSetTagType, args, &r);
            const std::string what = "SetTagType(" + std::to_string(c.type) + ")";
            ExpectHr(r.hr, S_OK, what);
            Expect(
                r.value.vt == VT_BOOL && r.value.boolVal == c.result, what,
                "vt " + std::to_string(r.value.vt) + " value " + std::to_string(r.value.boolVal));
        }
    }
    // Write, login, reset.
    {
        Args w;
        w.I2(1).I2(9).Bstr(L"0123456789ABCDEF");
        CallResult r;
        Call(ctl, kWritePage, w, &r);
        ExpectCode(r, 0, "WritePage(1, 9, 0123456789ABCDEF)");
        Str back;
        Args rd;
        rd.I2(1).I2(9).RefBstr(&back.b);
        Call(ctl, kReadPageOnce, rd, &r);
        ExpectCode(r, 0, "ReadPageOnce(1, 9)");
        ExpectText(back.b, L"0123456789ABCDEF", "page 9 after the write");
        Args l;
        l.I2(1).I2(0).Bstr(L"0000000000000000");
        Call(ctl, kLogin, l, &r);
        ExpectCode(r, 0, "Login(1, 0, password 0)");
        Args z;
        z.I2(1);
        Call(ctl, kReset, z, &r);
        ExpectCode(r, 0, "Reset(1)");
    }
    // Continuous reading with VT_BOOL for bOnlyDifferent.
    {
        Args init;
        init.I2(1).I2(5).Bool(true).I2(0);
        CallResult r;
        Call(ctl, kInitReader, init, &r);
        ExpectCode(r, 0, "InitReader(1, 5, VARIANT_TRUE, 0)");
        Str page;
        Args rd;
        rd.RefBstr(&page.b);
        Call(ctl, kReadPage, rd, &r);
        ExpectCode(r, 0, "ReadPage: first delivery");
        ExpectText(page.b, data.b, "ReadPage delivers page 5");
        Call(ctl, kReadPage, rd, &r);
        ExpectCode(r, 21, "ReadPage: equal data");
        Args none;
        Call(ctl, kCloseReader, none, &r);
        ExpectHr(r.hr, S_OK, "CloseReader");
        Expect(r.value.vt == VT_EMPTY, "CloseReader returns nothing");
        Call(ctl, kReadPage, rd, &r);
        ExpectCode(r, 2, "ReadPage after CloseReader");
    }
}

// Host strings with no exact ANSI text are refused as malformed (9) and reach the reader in no
// look-alike form: a full-width digit is not an ASCII digit, a surrogate alone is no character,
// a NUL cuts no string short. Page 10 keeps its data throughout.
void CheckHostStrings(IDispatch* ctl) {
    const wchar_t kKept[] = L"A5A5A5A55A5A5A5A";
    CallResult r;
    Args write;
    write.I2(1).I2(10).Bstr(kKept);
    Call(ctl, kWritePage, write, &r);
    ExpectCode(r, 0, "WritePage(1, 10) before the inexact strings");

    std::wstring fullWidthDigits, fullWidthZeros;
    for (int i = 0; i < 16; ++i) {
        fullWidthDigits += static_cast<wchar_t>(0xFF10 + i % 10);  // U+FF10..U+FF19
        fullWidthZeros += static_cast<wchar_t>(0xFF10);
    }
    const struct {
        const char* what;
        DISPID id;
        short number;  // the page, or the password's number
        std::wstring text;
    } cases[] = {
        {"full-width digits as page data", kWritePage, 10, fullWidthDigits},
        {"a full-width F among page data", kWritePage, 10, L"0123456789ABCDE\uFF26"},
        {"a lone high surrogate among page data", kWritePage, 10, L"0123456789ABCDE\xD800"},
        {"a lone low surrogate among page data", kWritePage, 10,
         L"\xDC00"
         L"123456789ABCDEF"},
        {"a character beyond U+FFFF among page data", kWritePage, 10,
         L"0123456789ABCD\xD835\xDFCE"},
        {"A with macron among page data", kWritePage, 10, L"0123456789ABCDE\u0100"},
        {"a NUL in page data", kWritePage, 10, std::wstring(L"0123456789ABCDEF\0junk", 21)},
        {"full-width zeros as password 0", kLogin, 0, fullWidthZeros},
        {"a NUL in password 0", kLogin, 0, std::wstring(L"0000000000000000\0junk", 21)},
    };
    for (const auto& c : cases) {
        Args args;
        args.I2(1).I2(c.number).Bstr(c.text);
        Call(ctl, c.id, args, &r);
        const std::string what =
            std::string(c.id == kLogin ? "Login" : "WritePage") + " with " + c.what;
        ExpectCode(r, 9, what);
        ExpectText(Message(ctl, kGetErrorMsgEng).c_str(), L"Incorrect data format",
                   what + ": GetErrorMsgEng");
    }
    Str back;
    Args read;
    read.I2(1).I2(10).RefBstr(&back.b);
    Call(ctl, kReadPageOnce, read, &r);
    ExpectCode(r, 0, "ReadPageOnce(1, 10) after the inexact strings");
    ExpectText(back.b, kKept, "page 10 keeps its data");
}

// The password of a Login leaves no copy in the process once the call has returned and the
// host has wiped its own string: the process's writable memory is searched for either half of
// it, as single-byte and as UTF-16 text. The test holds the password only masked, so that the
// search meets no copy of its own.
namespace password_copies {

constexpr unsigned char kMask = 0x5A;
constexpr unsigned kLength = 16;
constexpr unsigned kHalf = kLength / 2;
// "7E3A9C51B2D4F608", a password the simulated tag does not have, each byte XOR kMask.
constexpr unsigned char kMasked[kLength] = {0x6D, 0x1F, 0x69, 0x1B, 0x63, 0x19, 0x6F, 0x6B,
                                            0x18, 0x68, 0x1E, 0x6E, 0x1C, 0x6C, 0x6A, 0x62};

// Whether the half of the password that starts at `first` lies at p, with `stride` bytes a
// character (1: single-byte text, 2: UTF-16).
bool HalfAt(const unsigned char* p, unsigned first, unsigned stride) {
    for (unsigned k = 0; k < kHalf; ++k) {
        if ((p[k * stride] ^ kMask) != kMasked[first + k]) return false;
        if (stride == 2 && p[k * stride + 1] != 0) return false;
    }
    return true;
}

// Copies of either half of the password in the committed, writable memory of the process
// (heaps, stacks, the control's data), read through ReadProcessMemory so that a region that
// goes away meanwhile ends nothing; the buffer the regions are read into is not searched.
int CopiesInMemory(std::string* where) {
    const SIZE_T kChunk = 1 << 20;
    auto* buffer = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, kChunk, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (buffer == nullptr) return -1;
    const DWORD writable =
        PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    int copies = 0;
    MEMORY_BASIC_INFORMATION info;
    for (auto* address = static_cast<unsigned char*>(nullptr);
         VirtualQuery(address, &info, sizeof info) == sizeof info;
         address = static_cast<unsigned char*>(info.BaseAddress) + info.RegionSize) {
        auto* base = static_cast<unsigned char*>(info.BaseAddress);
        if (info.State != MEM_COMMIT || (info.Protect & writable) == 0 ||
            (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0 || base == buffer)
            continue;
        // Chunks overlap by a password's length, so that no copy falls between two of them.
        for (SIZE_T offset = 0; offset < info.RegionSize; offset += kChunk - 2 * kLength) {
            SIZE_T got = 0;
            const SIZE_T want =
                info.RegionSize - offset < kChunk ? info.RegionSize - offset : kChunk;
            if (!ReadProcessMemory(GetCurrentProcess(), base + offset, buffer, want, &got)) break;
            for (SIZE_T i = 0; i + kHalf <= got; ++i) {
                for (unsigned first : {0u, kHalf}) {
                    for (unsigned stride : {1u, 2u}) {
                        if (i + stride * kHalf > got || !HalfAt(buffer + i, first, stride))
                            continue;
                        ++copies;
                        if (where->size() < 200)
                            *where += " " +
                                      orva::winetest::Hex(static_cast<unsigned long>(
                                          reinterpret_cast<std::uintptr_t>(base + offset + i))) +
                                      (stride == 1 ? "/ansi" : "/utf16");
                    }
                }
            }
            if (want < kChunk) break;
        }
    }
    VirtualFree(buffer, 0, MEM_RELEASE);
    return copies;
}

// Logs in with the password passed as `how`; the host's own string is wiped after the call.
void LoginAndSearch(IDispatch* ctl, const char* how, bool byReference) {
    volatile unsigned char mask = kMask;  // keeps the compiler from unmasking at compile time
    BSTR password = SysAllocStringLen(nullptr, kLength);
    for (unsigned i = 0; i < kLength; ++i) password[i] = static_cast<wchar_t>(kMasked[i] ^ mask);
    VARIANT value;
    VariantInit(&value);
    VARIANT holder;
    VariantInit(&holder);
    if (byReference) {
        // As a script passes a variable: a reference to a variant holding the string.
        holder.vt = VT_BSTR;
        holder.bstrVal = password;
        value.vt = VT_BYREF | VT_VARIANT;
        value.pvarVal = &holder;
    } else {
        value.vt = VT_BSTR;
        value.bstrVal = password;
    }
    // Nothing is allocated between the call and the search: a block the control freed without
    // wiping it keeps the password until someone reuses it.
    std::string where;
    where.reserve(256);
    HRESULT hr = E_FAIL;
    VARIANT result;
    VariantInit(&result);
    {
        Args args;
        args.I2(1).I2(0).Raw(value);
        CallResult r;
        Call(ctl, kLogin, args, &r);
        hr = r.hr;
        result = r.value;  // a VT_I2: nothing to free
    }
    SecureZeroMemory(password, kLength * sizeof(wchar_t));
    SysFreeString(password);
    const int copies = CopiesInMemory(&where);
    const std::string what = std::string("Login(1, 0, a wrong password ") + how + ")";
    ExpectHr(hr, S_OK, what);
    Expect(result.vt == VT_I2 && result.iVal == 17, what + " gives 17",
           "vt " + std::to_string(result.vt) + " value " + std::to_string(result.iVal));
    Expect(copies == 0, "no copy of the password is left after " + what,
           std::to_string(copies) + " found at" + where);
}

}  // namespace password_copies

void CheckPasswordCopies(IDispatch* ctl) {
    std::string where;
    Expect(password_copies::CopiesInMemory(&where) == 0,
           "the process holds no copy of the password before the logins", where);
    password_copies::LoginAndSearch(ctl, "by value", false);
    password_copies::LoginAndSearch(ctl, "by reference", true);
}

// The standard results of Invoke for calls it cannot make.
void CheckDispatchErrors(IDispatch* ctl) {
    Str s1, s2, s3;
    long notAString = 0;
    struct Case {
        const char* what;
        DISPID id;
        HRESULT hr;
        UINT argErr;  // checked for DISP_E_TYPEMISMATCH only
        bool named;
        void (*build)(Args&, Str&, Str&, Str&, long*);
    };
    const Case cases[] = {
        {"ReadPageOnce with 2 arguments", kReadPageOnce, DISP_E_BADPARAMCOUNT, 0, false,
         [](Args& a, Str&, Str&, Str&, long*) { a.I2(1).I2(5); }},
        {"ReadPageOnce with 4 arguments", kReadPageOnce, DISP_E_BADPARAMCOUNT, 0, false,
         [](Args& a, Str& x, Str&, Str&, long*) { a.I2(1).I2(5).RefBstr(&x.b).I2(0); }},
        {"GetVersion with no arguments", kGetVersion, DISP_E_BADPARAMCOUNT, 0, false,
         [](Args&, Str&, Str&, Str&, long*) {}},
        {"CloseReader with 1 argument", kCloseReader, DISP_E_BADPARAMCOUNT, 0, false,
         [](Args& a, Str&, Str&, Str&, long*) { a.I2(1); }},
        {"unknown DISPID 99", 99, DISP_E_MEMBERNOTFOUND, 0, false,
         [](Args&, Str&, Str&, Str&, long*) {}},
        {"unknown DISPID 0", 0, DISP_E_MEMBERNOTFOUND, 0, false,
         [](Args&, Str&, Str&, Str&, long*) {}},
        {"Reset with a named argument", kReset, DISP_E_NONAMEDARGS, 0, true,
         [](Args& a, Str&, Str&, Str&, long*) { a.I2(1); }},
        {"ReadPageOnce with sPage \"abc\"", kReadPageOnce, DISP_E_TYPEMISMATCH, 1, false,
         [](Args& a, Str& x, Str&, Str&, long*) { a.I2(1).Bstr(L"abc").RefBstr(&x.b); }},
        {"InitReader with bOnlyDifferent \"maybe\"", kInitReader, DISP_E_TYPEMISMATCH, 1, false,
         [](Args& a, Str&, Str&, Str&, long*) { a.I2(1).I2(5).Bstr(L"maybe").I2(0); }},
        {"GetVersion with VT_BYREF|VT_I4 for lpszProductNo", kGetVersion, DISP_E_TYPEMISMATCH, 2,
         false,
         [](Args& a, Str& x, Str& y, Str& z, long* n) {
             a.I2(1).RefBstr(&x.b).RefI4(n).RefBstr(&y.b).RefBstr(&z.b);
         }},
    };
    for (const Case& c : cases) {
        Args args;
        c.build(args, s1, s2, s3, &notAString);
        CallResult r;
        if (c.named) {
            Call(ctl, c.id, args, &r, DISPATCH_METHOD, {0});
        } else {
            Call(ctl, c.id, args, &r);
        }
        ExpectHr(r.hr, c.hr, c.what);
        if (c.hr == DISP_E_TYPEMISMATCH)
            ExpectEq(r.argErr, c.argErr, std::string(c.what) + ": puArgErr");
    }
    Expect(s1.b == nullptr && s2.b == nullptr && s3.b == nullptr && notAString == 0,
           "rejected calls write no argument");
}

// AboutBox runs a modal dialog; a helper thread closes whatever dialog our process shows.
BOOL CALLBACK CloseIfOurDialog(HWND hwnd, LPARAM) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = {0};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (pid == GetCurrentProcessId() && std::strcmp(cls, "#32770") == 0) {
        PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

DWORD WINAPI CloseDialogs(LPVOID stopFlag) {
    volatile LONG* stop = static_cast<volatile LONG*>(stopFlag);
    for (int i = 0; i < 200 && !*stop; ++i) {
        Sleep(50);
        EnumWindows(CloseIfOurDialog, 0);
    }
    return 0;
}

void CheckAboutBox(IDispatch* ctl) {
    volatile LONG stop = 0;
    HANDLE closer = CreateThread(nullptr, 0, CloseDialogs, const_cast<LONG*>(&stop), 0, nullptr);
    Args none;
    CallResult r;
    Call(ctl, kAboutBox, none, &r);
    InterlockedExchange(const_cast<LONG*>(&stop), 1);
    WaitForSingleObject(closer, 15000);
    CloseHandle(closer);
    ExpectHr(r.hr, S_OK, "AboutBox (its dialog closed by the test)");
}

void CheckOleInterfaces(IDispatch* ctl, const CLSID& clsid) {
    UINT count = 0;
    ExpectHr(ctl->GetTypeInfoCount(&count), S_OK, "GetTypeInfoCount");
    ExpectEq(count, 1, "GetTypeInfoCount");
    ITypeInfo* dispInfo = nullptr;
    if (ExpectHr(ctl->GetTypeInfo(0, LOCALE_USER_DEFAULT, &dispInfo), S_OK, "GetTypeInfo(0)")) {
        BSTR name = nullptr;
        dispInfo->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        ExpectText(name, L"_DORVA_RFID", "GetTypeInfo(0) describes the dispatch interface");
        SysFreeString(name);
        dispInfo->Release();
    }

    IID events = IID_NULL;
    IProvideClassInfo2* classInfo = nullptr;
    if (ExpectHr(ctl->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&classInfo)),
                 S_OK, "QueryInterface(IProvideClassInfo2)")) {
        ExpectHr(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK,
                 "GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID)");
        ITypeInfo* coclass = nullptr;
        if (ExpectHr(classInfo->GetClassInfo(&coclass), S_OK, "GetClassInfo")) {
            TYPEATTR* attr = nullptr;
            coclass->GetTypeAttr(&attr);
            Expect(attr && attr->typekind == TKIND_COCLASS && IsEqualGUID(attr->guid, clsid),
                   "GetClassInfo gives the control's coclass");
            // Its default source interface is the one GetGUID names.
            IID source = IID_NULL;
            for (UINT i = 0; attr && i < attr->cImplTypes; ++i) {
                INT flags = 0;
                coclass->GetImplTypeFlags(i, &flags);
                HREFTYPE ref;
                ITypeInfo* impl = nullptr;
                if (flags == (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) &&
                    SUCCEEDED(coclass->GetRefTypeOfImplType(i, &ref)) &&
                    SUCCEEDED(coclass->GetRefTypeInfo(ref, &impl))) {
                    TYPEATTR* implAttr = nullptr;
                    impl->GetTypeAttr(&implAttr);
                    source = implAttr->guid;
                    impl->ReleaseTypeAttr(implAttr);
                    impl->Release();
                }
            }
            Expect(IsEqualGUID(events, orva::winetest::KnownEventsIid()),
                   "GetGUID names _DORVA_RFIDEvents", orva::winetest::GuidText(events));
            Expect(!IsEqualGUID(events, IID_NULL) && IsEqualGUID(source, events),
                   "the default source interface is the event interface",
                   orva::winetest::GuidText(source) + " vs " + orva::winetest::GuidText(events));
            if (attr) coclass->ReleaseTypeAttr(attr);
            coclass->Release();
        }
        classInfo->Release();
    }

    IConnectionPointContainer* container = nullptr;
    if (ExpectHr(ctl->QueryInterface(IID_IConnectionPointContainer,
                                     reinterpret_cast<void**>(&container)),
                 S_OK, "QueryInterface(IConnectionPointContainer)")) {
        IConnectionPoint* point = nullptr;
        if (ExpectHr(container->FindConnectionPoint(events, &point), S_OK,
                     "FindConnectionPoint(event interface)")) {
            IID iid = IID_NULL;
            point->GetConnectionInterface(&iid);
            Expect(IsEqualGUID(iid, events),
                   "the connection point's interface is the event interface");
            orva::winetest::EventSink sink(events);
            DWORD cookie = 0;
            ExpectHr(point->Advise(&sink, &cookie), S_OK, "Advise an event sink");
            ExpectHr(point->Unadvise(cookie), S_OK, "Unadvise the event sink");
            ExpectEq(sink.refs(), 1, "the control releases the sink it let go");
            point->Release();
        }
        IConnectionPoint* none = nullptr;
        const IID unknownIid = {0x1234abcd, 0x0, 0x0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
        ExpectHr(container->FindConnectionPoint(unknownIid, &none), CONNECT_E_NOCONNECTION,
                 "FindConnectionPoint(another interface)");
        container->Release();
    }
}

}  // namespace

int main() {
    if (FAILED(CoInitialize(nullptr))) {
        std::printf("FAIL: CoInitialize\n");
        return 1;
    }
    CLSID clsid;
    IDispatch* ctl = nullptr;
    if (ExpectHr(CLSIDFromProgID(L"ORVARFID.ORVARFIDCtrl.1", &clsid), S_OK,
                 "CLSIDFromProgID(ORVARFID.ORVARFIDCtrl.1)") &&
        ExpectHr(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&ctl)),
                 S_OK, "CoCreateInstance(IDispatch)")) {
        std::printf("control %s\n", orva::winetest::GuidText(clsid).c_str());
        CheckNames(ctl);
        CheckCalls(ctl);
        CheckPasswordCopies(ctl);
        CheckHostStrings(ctl);
        CheckDispatchErrors(ctl);
        CheckOleInterfaces(ctl, clsid);
        CheckAboutBox(ctl);
        ExpectEq(static_cast<long>(ctl->Release()), 0, "the last Release frees the control");
    }
    CoUninitialize();
    return orva::winetest::Finish("cpp host done");
}
