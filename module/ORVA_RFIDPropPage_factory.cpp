// SPDX-License-Identifier: MIT
// The class factory of the property page, which also writes and removes the
// page's registration. The page's ProgID names the factory only; the page's
// registration does not write it.
#include "control/win32/ORVA_RFID_ids.h"
#include "control/win32/resource.h"
#include "framework/win32/class_factory.h"
#include "framework/win32/control_module.h"
#include "framework/win32/registration.h"
#include "module/ORVA_RFIDPropPage.h"

namespace {

class CORVA_RFIDPropPageFactory : public COleObjectFactory {
  public:
    CORVA_RFIDPropPageFactory()
        : COleObjectFactory(CLSID_ORVA_RFIDPropPage, RUNTIME_CLASS(CORVA_RFIDPropPage), FALSE,
                            kPropPageProgID) {}

    BOOL UpdateRegistry(BOOL bRegister) override {
        if (!bRegister) return UnregisterComClass(CLSID_ORVA_RFIDPropPage, nullptr);
        return RegisterPropertyPageClass(ModuleInstance(), CLSID_ORVA_RFIDPropPage,
                                         IDS_ORVA_RFID_PPG);
    }
};

CORVA_RFIDPropPageFactory g_factory;

}  // namespace
