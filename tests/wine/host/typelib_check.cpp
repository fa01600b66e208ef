// SPDX-License-Identifier: MIT
// Checks the control's type library as a host sees it: found through the registration
// (the control's CLSID from its ProgID, the library from CLSID\{...}\TypeLib) and loaded with
// LoadRegTypeLib(libid, 1, 0, 0); then every attribute, type and method against a table.
// Exit code: the number of failed checks; the last line is "typelib check done".
#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/wine/host/checks.h"
#include "tests/wine/host/known_ids.h"

using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;
using orva::winetest::ExpectText;

namespace {

// Parameter types as the type library states them; kBstrRef is VT_PTR to VT_BSTR.
enum ParamType { kShort, kBool, kBstr, kBstrRef };

// Position in a Method's list is the position in the call; the names are compared too.
struct Param {
    const wchar_t* name;
    ParamType type;
};

struct Method {
    MEMBERID id;
    const wchar_t* name;
    // The method's return type; VT_VOID for one that returns nothing.
    VARTYPE result;
    std::vector<Param> params;
};

// The order is part of the expectation: entry i is compared with the library's function number i,
// so a new method belongs at its place in the library and not simply at the end. The list is built
// on the first call and lives until the program ends.
const std::vector<Method>& Methods() {
    static const std::vector<Method> methods = {
        {1, L"SetTagType", VT_BOOL, {{L"sTagType", kShort}}},
        {2, L"SetReadCount", VT_VOID, {{L"sReadCount", kShort}}},
        {3,
         L"InitReader",
         VT_I2,
         {{L"sPort", kShort}, {L"sPage", kShort}, {L"bOnlyDifferent", kBool}, {L"sPause", kShort}}},
        {4, L"ReadPage", VT_I2, {{L"lpszPage", kBstrRef}}},
        {5, L"CloseReader", VT_VOID, {}},
        {6,
         L"ReadPageWait",
         VT_I2,
         {{L"sPort", kShort}, {L"sPage", kShort}, {L"lpszPage", kBstrRef}, {L"sTimeout", kShort}}},
        {7,
         L"ReadPageOnce",
         VT_I2,
         {{L"sPort", kShort}, {L"sPage", kShort}, {L"lpszPage", kBstrRef}}},
        {8, L"WritePage", VT_I2, {{L"sPort", kShort}, {L"sPage", kShort}, {L"lpszPage", kBstr}}},
        {9, L"Login", VT_I2, {{L"sPort", kShort}, {L"bNo", kShort}, {L"lpszPassword", kBstr}}},
        {10,
         L"GetVersion",
         VT_I2,
         {{L"sPort", kShort},
          {L"lpszManufacturer", kBstrRef},
          {L"lpszProductNo", kBstrRef},
          {L"lpszVersionNo", kBstrRef},
          {L"lpszSerialNo", kBstrRef}}},
        {11, L"Reset", VT_I2, {{L"sPort", kShort}}},
        {12, L"GetErrorMsgEng", VT_VOID, {{L"lpszMessage", kBstrRef}}},
        {13, L"GetErrorMsgGer", VT_VOID, {{L"lpszMessage", kBstrRef}}},
        {-552, L"AboutBox", VT_VOID, {}},
    };
    return methods;
}

bool SameType(const TYPEDESC& t, ParamType expected) {
    switch (expected) {
        case kShort:
            return t.vt == VT_I2;
        case kBool:
            return t.vt == VT_BOOL;
        case kBstr:
            return t.vt == VT_BSTR;
        case kBstrRef:
            // lptdesc shares a union with other members and is meaningful only for VT_PTR, so the
            // type is tested before the pointer is followed.
            return t.vt == VT_PTR && t.lptdesc && t.lptdesc->vt == VT_BSTR;
    }
    return false;
}

// Describes a type for a failure message by its VARTYPE number: a short reads "vt 2" and a BSTR*
// reads "VT_PTR to 8".
std::string TypeText(const TYPEDESC& t) {
    if (t.vt == VT_PTR && t.lptdesc) return "VT_PTR to " + std::to_string(t.lptdesc->vt);
    return "vt " + std::to_string(t.vt);
}

// Holds the strings that GetDocumentation hands over to its caller and frees them at the end of
// the scope. Those not asked for stay null, which SysFreeString accepts.
struct Doc {
    BSTR name = nullptr, doc = nullptr, help = nullptr;
    ~Doc() {
        SysFreeString(name);
        SysFreeString(doc);
        SysFreeString(help);
    }
};

void CheckDispatchInterface(ITypeInfo* info) {
    TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    ExpectEq(attr->typekind, TKIND_DISPATCH, "_DORVA_RFID is a dispatch interface");
    Expect((attr->wTypeFlags & TYPEFLAG_FHIDDEN) != 0, "_DORVA_RFID is hidden");
    Expect((attr->wTypeFlags & TYPEFLAG_FDUAL) == 0, "_DORVA_RFID is not dual");
    ExpectEq(attr->cFuncs, 14, "_DORVA_RFID has 14 methods");
    ExpectEq(attr->cVars, 0, "_DORVA_RFID has no properties");
    // Copied because attr may not be read after ReleaseTypeAttr.
    const UINT funcs = attr->cFuncs;
    info->ReleaseTypeAttr(attr);

    const std::vector<Method>& methods = Methods();
    // Bounded by both counts. A difference has already been reported by the method count above,
    // and the loop then compares what both sides have.
    for (UINT i = 0; i < funcs && i < methods.size(); ++i) {
        const Method& m = methods[i];
        const std::string what = "method " + std::to_string(i) + " " + orva::winetest::Utf8(m.name);
        FUNCDESC* f = nullptr;
        // Without a FUNCDESC there is nothing to compare or release, so the failure is counted and
        // the next method is tried.
        if (!ExpectHr(info->GetFuncDesc(i, &f), S_OK, what + ": GetFuncDesc")) continue;
        ExpectEq(f->memid, m.id, what + ": DISPID");
        ExpectEq(f->invkind, INVOKE_FUNC, what + ": invoked as a method");
        ExpectEq(f->funckind, FUNC_DISPATCH, what + ": dispatch function");
        Expect(f->elemdescFunc.tdesc.vt == m.result, what + ": result type",
               TypeText(f->elemdescFunc.tdesc) + ", expected vt " + std::to_string(m.result));
        ExpectEq(f->cParams, static_cast<long>(m.params.size()), what + ": parameter count");
        ExpectEq(f->cParamsOpt, 0, what + ": no optional parameters");

        // Names: the method's, then its parameters'.
        BSTR names[8] = {nullptr};
        UINT got = 0;
        // Eight slots suffice: the longest entry, GetVersion, needs six, its own name and five
        // parameters.
        info->GetNames(f->memid, names, 8, &got);
        ExpectEq(got, static_cast<long>(m.params.size() + 1), what + ": names");
        if (got > 0) ExpectText(names[0], m.name, what + ": name");
        // Stops at the shorter of the table and the library, so that a wrong parameter count does
        // not lead past the end of lprgelemdescParam.
        for (size_t p = 0; p < m.params.size() && static_cast<short>(p) < f->cParams; ++p) {
            const std::string pw = what + " parameter " + orva::winetest::Utf8(m.params[p].name);
            // Slot 0 is the method's name, so parameter p is found at p + 1, provided that
            // GetNames returned that many.
            if (p + 1 < got) ExpectText(names[p + 1], m.params[p].name, pw + ": name");
            const ELEMDESC& e = f->lprgelemdescParam[p];
            Expect(SameType(e.tdesc, m.params[p].type), pw + ": type", TypeText(e.tdesc));
            // Neither direction may be marked, not even on the BSTR* parameters that carry text
            // back.
            Expect((e.paramdesc.wParamFlags & (PARAMFLAG_FIN | PARAMFLAG_FOUT)) == 0,
                   pw + ": no direction flag", "flags " + std::to_string(e.paramdesc.wParamFlags));
        }
        // GetNames passes ownership of the strings it returned, got of them.
        for (UINT n = 0; n < got; ++n) SysFreeString(names[n]);

        Doc doc;
        info->GetDocumentation(f->memid, &doc.name, &doc.doc, nullptr, nullptr);
        Expect(doc.doc == nullptr || doc.doc[0] == 0, what + ": no help string");
        // The ELEMDESC references in the loop above point into f, so it is released last.
        info->ReleaseFuncDesc(f);
    }
}

// The interface has to exist and be empty. Unlike the dispatch interface, it must not carry the
// hidden flag.
void CheckEvents(ITypeInfo* info) {
    TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    ExpectEq(attr->typekind, TKIND_DISPATCH, "_DORVA_RFIDEvents is a dispatch interface");
    ExpectEq(attr->cFuncs, 0, "_DORVA_RFIDEvents has no methods");
    ExpectEq(attr->cVars, 0, "_DORVA_RFIDEvents has no properties");
    Expect((attr->wTypeFlags & TYPEFLAG_FHIDDEN) == 0, "_DORVA_RFIDEvents is not hidden");
    info->ReleaseTypeAttr(attr);
}

// dispIid and eventIid are the GUIDs read from the library's own first two types, so this checks
// that the coclass refers to those very types. clsid comes from the registry by way of the ProgID.
void CheckCoclass(ITypeInfo* info, const CLSID& clsid, const GUID& dispIid, const GUID& eventIid) {
    TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    ExpectEq(attr->typekind, TKIND_COCLASS, "ORVA_RFID is a coclass");
    Expect(IsEqualGUID(attr->guid, clsid), "the coclass GUID is the registered control CLSID",
           orva::winetest::GuidText(attr->guid));
    // Both bits have to be set; further flags are tolerated.
    Expect((attr->wTypeFlags & (TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL)) ==
               (TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL),
           "the coclass is creatable and a control", "flags " + std::to_string(attr->wTypeFlags));
    ExpectEq(attr->cImplTypes, 2, "the coclass has two interfaces");
    bool defaultFound = false, sourceFound = false;
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
        INT flags = 0;
        HREFTYPE ref;
        ITypeInfo* impl = nullptr;
        info->GetImplTypeFlags(i, &flags);
        // ref is filled by the first call and used by the second, which runs only if the first
        // succeeded.
        if (FAILED(info->GetRefTypeOfImplType(i, &ref)) ||
            FAILED(info->GetRefTypeInfo(ref, &impl))) {
            Expect(false, "coclass interface " + std::to_string(i) + " resolves");
            continue;
        }
        TYPEATTR* implAttr = nullptr;
        impl->GetTypeAttr(&implAttr);
        // The flags are compared as a whole because both interfaces carry FDEFAULT. Testing that
        // bit alone would take the event source for the default interface too.
        if (flags == IMPLTYPEFLAG_FDEFAULT) defaultFound = IsEqualGUID(implAttr->guid, dispIid);
        if (flags == (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) {
            sourceFound = IsEqualGUID(implAttr->guid, eventIid);
        }
        impl->ReleaseTypeAttr(implAttr);
        // GetRefTypeInfo returned a counted reference, which is given back in each round.
        impl->Release();
    }
    Expect(defaultFound, "_DORVA_RFID is the coclass's default interface");
    Expect(sourceFound, "_DORVA_RFIDEvents is the coclass's default source interface");
    info->ReleaseTypeAttr(attr);
}

// Reads the library's GUID from the unnamed value of the control's TypeLib key. On false, *libid
// may be unset and must not be used.
bool RegisteredLibid(const CLSID& clsid, GUID* libid) {
    // A GUID in braces has 38 characters and a terminating NUL, so 40 is enough.
    wchar_t clsidText[40];
    StringFromGUID2(clsid, clsidText, 40);
    const std::wstring key = std::wstring(L"CLSID\\") + clsidText + L"\\TypeLib";
    wchar_t value[64] = {0};
    // RegQueryValueW counts in bytes, not in characters: 128 for these 64 wide characters.
    LONG size = sizeof value;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return false;
    return SUCCEEDED(CLSIDFromString(value, libid));
}

}  // namespace

int main() {
    CoInitialize(nullptr);
    CLSID clsid;
    GUID libid;
    ITypeLib* lib = nullptr;
    // Every step needs the result of the one before: the CLSID leads to the library's GUID, and
    // that to the library. The first failure is counted and skips the whole block, so clsid, libid
    // and lib are not used unset.
    if (ExpectHr(CLSIDFromProgID(L"ORVARFID.ORVARFIDCtrl.1", &clsid), S_OK, "CLSIDFromProgID") &&
        Expect(RegisteredLibid(clsid, &libid), "CLSID\\{control}\\TypeLib names a library") &&
        ExpectHr(LoadRegTypeLib(libid, 1, 0, 0, &lib), S_OK, "LoadRegTypeLib(libid, 1, 0, 0)")) {
        std::printf("type library %s\n", orva::winetest::GuidText(libid).c_str());
        // So far the values came from the registry. Here they are compared with the fixed
        // identities, which would expose a registration that is consistent in itself but belongs
        // to something else.
        Expect(IsEqualGUID(clsid, orva::winetest::KnownControlClsid()),
               "the ProgID names the control's CLSID", orva::winetest::GuidText(clsid));
        Expect(IsEqualGUID(libid, orva::winetest::KnownLibid()),
               "the control names the library's GUID");
        TLIBATTR* attr = nullptr;
        lib->GetLibAttr(&attr);
        Expect(IsEqualGUID(attr->guid, libid), "library GUID");
        ExpectEq(attr->wMajorVerNum, 1, "library major version");
        ExpectEq(attr->wMinorVerNum, 0, "library minor version");
        ExpectEq(static_cast<long>(attr->lcid), 0, "library locale");
        // A program finds the library of its own width: the 64-bit control's in a 64-bit
        // program, the 32-bit control's in a 32-bit one.
        ExpectEq(attr->syskind, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32, "library system");
        Expect((attr->wLibFlags & LIBFLAG_FCONTROL) != 0, "library flag: control");
        lib->ReleaseTLibAttr(attr);
        {
            Doc doc;
            // Index -1 asks for the documentation of the library itself instead of one of its
            // types.
            lib->GetDocumentation(-1, &doc.name, &doc.doc, nullptr, &doc.help);
            ExpectText(doc.name, L"ORVA_RFIDLib", "library name");
            ExpectText(doc.doc, L"ORVA_RFID ActiveX-Steuerelement-Modul", "library help string");
            const std::wstring help = doc.help ? doc.help : L"";
            // Only the last 13 characters, the file name, are compared, so a directory in front of
            // it is accepted. The length is tested first because size() - 13 would wrap around for
            // a shorter text.
            Expect(help.size() >= 13 && help.compare(help.size() - 13, 13, L"ORVA_RFID.hlp") == 0,
                   "library help file", orva::winetest::Utf8(doc.help));
        }

        // The three types, in order: name, help string.
        const wchar_t* names[3] = {L"_DORVA_RFID", L"_DORVA_RFIDEvents", L"ORVA_RFID"};
        const wchar_t* docs[3] = {L"Dispatch-Schnittstelle f\u00fcr ORVA_RFID Control",
                                  L"Ereignisschnittstelle f\u00fcr ORVA_RFID Control",
                                  L"ORVA_RFID Control"};
        ExpectEq(lib->GetTypeInfoCount(), 3, "the library holds three types");
        // An entry stays null when its type could not be fetched; the checks and releases below
        // skip it.
        ITypeInfo* infos[3] = {nullptr, nullptr, nullptr};
        GUID guids[3] = {};
        for (UINT i = 0; i < 3; ++i) {
            if (!ExpectHr(lib->GetTypeInfo(i, &infos[i]), S_OK,
                          "GetTypeInfo " + std::to_string(i))) {
                continue;
            }
            Doc doc;
            lib->GetDocumentation(i, &doc.name, &doc.doc, nullptr, nullptr);
            ExpectText(doc.name, names[i], "type " + std::to_string(i) + " name");
            ExpectText(doc.doc, docs[i], "type " + std::to_string(i) + " help string");
            TYPEATTR* t = nullptr;
            infos[i]->GetTypeAttr(&t);
            // Copied out before the attributes are released; the comparisons below and
            // CheckCoclass use it.
            guids[i] = t->guid;
            // Major and minor are folded into one number, which is 0 only when both are 0.
            ExpectEq(t->wMajorVerNum * 100 + t->wMinorVerNum, 0,
                     "type " + std::to_string(i) + " carries no version of its own");
            infos[i]->ReleaseTypeAttr(t);
        }
        Expect(IsEqualGUID(guids[0], orva::winetest::KnownDispatchIid()), "_DORVA_RFID GUID",
               orva::winetest::GuidText(guids[0]));
        Expect(IsEqualGUID(guids[1], orva::winetest::KnownEventsIid()), "_DORVA_RFIDEvents GUID",
               orva::winetest::GuidText(guids[1]));
        if (infos[0]) CheckDispatchInterface(infos[0]);
        if (infos[1]) CheckEvents(infos[1]);
        // The coclass is checked against the GUIDs found in the loop, not against the known ones,
        // which have been compared just above.
        if (infos[2]) CheckCoclass(infos[2], clsid, guids[0], guids[1]);
        for (ITypeInfo* info : infos) {
            if (info) info->Release();
        }
        lib->Release();
    }
    // Comes after the last Release, since the type library objects must not be used once COM is
    // shut down.
    CoUninitialize();
    return orva::winetest::Finish("typelib check done");
}
