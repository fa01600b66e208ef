// SPDX-License-Identifier: MIT
// The dispatch table of _DORVA_RFID, made from the table of the control's
// dispatch methods (control/dispatch_methods.h), from which the type
// library's IDL is made too: names, DISPIDs and parameter names agree with
// the type library by construction; the types come from the member functions,
// which the table's signatures are checked against.
#include <iterator>

#include "control/dispatch_signature.h"

namespace {

// The About box, a method of the OLE side only, is checked here.
ORVA_DISPATCH_METHODS(ORVA_SKIP_METHOD, ORVA_CHECK_DECLARED, ORVA_CPP_PARAM)

#define ORVA_DISP_PARAM_NAME(type, name) ORVA_DISP_WIDE(#name)
#define ORVA_DISP_ENTRY(name, dispid, result, params) \
    DISP_METHOD(CORVA_RFIDCtrl, name, dispid, params),

constexpr DispatchEntry kEntries[] = {
    ORVA_DISPATCH_METHODS(ORVA_DISP_ENTRY, ORVA_DISP_ENTRY, ORVA_DISP_PARAM_NAME)};

constexpr DispatchMap kDispatchMap{kEntries, std::size(kEntries)};

// Hosts call the About box by the stock id without reading the type library.
constexpr bool AboutBoxHasTheStockDispid() {
    for (const DispatchEntry& entry : kEntries) {
        const wchar_t* name = entry.name;
        const wchar_t* about = L"AboutBox";
        while (*name != L'\0' && *name == *about) ++name, ++about;
        if (*name == *about) return entry.dispid == DISPID_ABOUTBOX;
    }
    return false;
}
static_assert(AboutBoxHasTheStockDispid(), "AboutBox keeps the stock DISPID");

}  // namespace

const DispatchMap& CORVA_RFIDCtrl::GetDispatchMap() const { return kDispatchMap; }
