// SPDX-License-Identifier: MIT
// The control's packaging operations: class identity, type library, property
// kPages, user type name and miscellaneous status.
#include "control/ORVA_RFIDCtrl.h"
#include "control/win32/ORVA_RFID_ids.h"
#include "control/win32/resource.h"

namespace {
TypeLibCache g_typeLibCache(LIBID_ORVA_RFIDLib);
}

HRESULT CORVA_RFIDCtrl::GetClassID(LPCLSID pclsid) {
    if (pclsid == nullptr) return E_POINTER;
    *pclsid = CLSID_ORVA_RFID;
    return S_OK;
}

UINT CORVA_RFIDCtrl::GetTypeInfoCount() { return 1; }

// Through the library's registration, not the module's resource.
HRESULT CORVA_RFIDCtrl::GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib) {
    return LoadRegTypeLib(LIBID_ORVA_RFIDLib, kTypeLibMajor, kTypeLibMinor, lcid, ppTypeLib);
}

TypeLibCache* CORVA_RFIDCtrl::GetTypeLibCache() { return &g_typeLibCache; }

// One page; the same constant list on every call.
const CLSID* CORVA_RFIDCtrl::GetPropPageIDs(ULONG& cPropPages) {
    static constexpr CLSID kPages[] = {CLSID_ORVA_RFIDPropPage};
    cPropPages = 1;
    return kPages;
}

UINT CORVA_RFIDCtrl::GetUserTypeNameID() { return IDS_ORVA_RFID; }

DWORD CORVA_RFIDCtrl::GetMiscStatus() { return kControlMiscStatus; }
