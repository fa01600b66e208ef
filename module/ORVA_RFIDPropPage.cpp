// SPDX-License-Identifier: MIT
#include "module/ORVA_RFIDPropPage.h"

#include "control/win32/ORVA_RFID_ids.h"
#include "control/win32/resource.h"

const CRuntimeClass CORVA_RFIDPropPage::kRuntimeClass = {"CORVA_RFIDPropPage",
                                                         &CORVA_RFIDPropPage::CreateObject};

ComTarget* CORVA_RFIDPropPage::CreateObject() { return new CORVA_RFIDPropPage(); }

// Template 200 with caption string 200; the frame shows the description and
// offers the help file.
CORVA_RFIDPropPage::CORVA_RFIDPropPage()
    : COlePropertyPage(IDD_PROPPAGE_ORVA_RFID, IDS_ORVA_RFID_PPG_CAPTION) {
    SetHelpInfo(L"Names to appear in the control", L"ORVA_RFID.HLP", 0);
}

CORVA_RFIDPropPage::~CORVA_RFIDPropPage() = default;

// No property of the page's own: only the framework's last step.
void CORVA_RFIDPropPage::DoDataExchange(CDataExchange* pDX) { DDP_PostProcessing(pDX); }

HRESULT CORVA_RFIDPropPage::GetClassID(LPCLSID pclsid) {
    if (pclsid == nullptr) return E_POINTER;
    *pclsid = CLSID_ORVA_RFIDPropPage;
    return S_OK;
}
