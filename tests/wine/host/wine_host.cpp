// An early-bound C++ client of the ORVA RFID control: creates it with CoCreateInstance and
// calls it through IDispatch::Invoke with the argument types of the type library, against the
// reader simulator on COM1 (version line "VA BC0102 234", set by the harness). Also checks the
// standard DISP_E_ results and the OLE interfaces that event-sinking hosts bind to.
// Exit code: the number of failed checks; the last line is "cpp host done".
#include <windows.h>

#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "tests/wine/host/checks.h"
#include "tests/wine/host/dispatch_call.h"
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

// A minimal event sink, as a host that sinks the (empty) event interface hands it over.
class Sink : public IDispatch {
  public:
    explicit Sink(const IID& events) : m_events(events) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == m_events) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return S_OK;
    }
    ULONG refs() const { return m_refs; }

  private:
    IID m_events;
    ULONG m_refs = 1;
};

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
            Sink sink(events);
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
        CheckDispatchErrors(ctl);
        CheckOleInterfaces(ctl, clsid);
        CheckAboutBox(ctl);
        ExpectEq(static_cast<long>(ctl->Release()), 0, "the last Release frees the control");
    }
    CoUninitialize();
    return orva::winetest::Finish("cpp host done");
}
