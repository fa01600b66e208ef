#include "ORVA_RFIDPropPage.h"

#include "ORVA_RFID_ids.h"

const CRuntimeClass CORVA_RFIDPropPage::kRuntimeClass = {"CORVA_RFIDPropPage",
                                                          &CORVA_RFIDPropPage::CreateObject};

CComTarget* CORVA_RFIDPropPage::CreateObject() { return new CORVA_RFIDPropPage(); }

CORVA_RFIDPropPage::CORVA_RFIDPropPage() = default;

CORVA_RFIDPropPage::~CORVA_RFIDPropPage() = default;

HRESULT CORVA_RFIDPropPage::GetClassID(LPCLSID pclsid) {
    if (pclsid == nullptr) return E_POINTER;
    *pclsid = CLSID_ORVA_RFIDPropPage;
    return S_OK;
}
