// SPDX-License-Identifier: MIT
// The control's presentation: what a form designer draws for it, its
// persisted property set (the version and nothing of its own), its message
// map with the Properties verb, and its About box.
#include <cstring>

#include "control/ORVA_RFIDCtrl.h"
#include "control/call_trace.h"
#include "control/win32/ORVA_RFID_ids.h"
#include "control/win32/resource.h"
#include "framework/win32/control_module.h"

namespace {

// The property-set version: the type library's, major in the high word.
constexpr DWORD kPropSetVersion = static_cast<DWORD>(kTypeLibMajor) << 16 | kTypeLibMinor;

const char kLabel[] = "ORVA RFID";

// The one entry: the framework's Properties verb, shown by the base.
const OleVerbEntry kMessageMapEntries[] = {
    {OLEIVERB_PROPERTIES, kPropertiesVerbName, OLEVERBATTRIB_ONCONTAINERMENU,
     &OleEmbedding::OnProperties},
};
const OleVerbMap kMessageMap = {kMessageMapEntries, 1};

}  // namespace

// A framed label with the DC's own pen, brush, font and colours. The text
// alignment is left as set: the caller's DC keeps TA_CENTER | TA_BASELINE.
void CORVA_RFIDCtrl::OnDraw(HDC hdc, const RECT& rcBounds, const RECT&) {
    Rectangle(hdc, rcBounds.left, rcBounds.top, rcBounds.right, rcBounds.bottom);
    SetTextAlign(hdc, TA_CENTER | TA_BASELINE);
    // Integer division rounds toward zero: bounds -5..2 centre at -1.
    TextOutA(hdc, (rcBounds.left + rcBounds.right) / 2, (rcBounds.top + rcBounds.bottom) / 2,
             kLabel, static_cast<int>(std::strlen(kLabel)));
}

// Always saves version 1.0; a set of another version, or without one, loads.
void CORVA_RFIDCtrl::DoPropExchange(CPropExchange* pPX) {
    DWORD versionLoaded = kPropSetVersion;
    pPX->ExchangeVersion(versionLoaded, kPropSetVersion, true);
    COleControl::DoPropExchange(pPX);
}

void CORVA_RFIDCtrl::OnResetState() { COleControl::OnResetState(); }

const OleVerbMap& CORVA_RFIDCtrl::GetMessageMap() const { return kMessageMap; }

// Dialog 1 of the module, modal, with no owner; its result, a failure to
// create it included, is of no interest, and the last error stays as it was.
// Outside a control module there is no such dialog and nothing to show.
void CORVA_RFIDCtrl::AboutBox() {
    orva::CallTrace trace(*this, "AboutBox");
    trace.Outcome("done");
    if (COleControlModule* module = CurrentModule()) {
        module->DoModalDialog(IDD_ABOUTBOX_ORVA_RFID, nullptr);
    }
}
