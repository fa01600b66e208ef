// SPDX-License-Identifier: MIT
// CORVA_RFIDPropPage: the control's property page. It holds no data; the
// control has nothing to edit, so the page shows one line and applies nothing.
#pragma once

#include "framework/win32/com_object.h"
#include "framework/win32/property_page.h"

class CORVA_RFIDPropPage : public COlePropertyPage {
  public:
    static const CRuntimeClass kRuntimeClass;
    static ComTarget* CreateObject();

    CORVA_RFIDPropPage();
    ~CORVA_RFIDPropPage() override;

    // The property page CLSID.
    virtual HRESULT GetClassID(LPCLSID pclsid);

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
