// SPDX-License-Identifier: MIT
// The class factory of CORVA_RFIDCtrl, which creates controls through the
// control's creation record and writes and removes the control's registration.
#include "control/ORVA_RFIDCtrl.h"
#include "control/win32/ORVA_RFID_ids.h"
#include "control/win32/resource.h"
#include "framework/win32/class_factory.h"
#include "framework/win32/control_module.h"
#include "framework/win32/registration.h"

namespace {

class CORVA_RFIDCtrlFactory : public COleObjectFactory {
  public:
    CORVA_RFIDCtrlFactory()
        : COleObjectFactory(CLSID_ORVA_RFID, RUNTIME_CLASS(CORVA_RFIDCtrl), FALSE, kControlProgID) {
    }

    BOOL UpdateRegistry(BOOL bRegister) override {
        if (!bRegister) return UnregisterComClass(CLSID_ORVA_RFID, kControlProgID);
        return RegisterControlClass(ModuleInstance(), CLSID_ORVA_RFID, kControlProgID,
                                    IDS_ORVA_RFID, IDB_ORVA_RFID, kRegApartmentThreading,
                                    kControlMiscStatus, LIBID_ORVA_RFIDLib, kTypeLibMajor,
                                    kTypeLibMinor);
    }
};

CORVA_RFIDCtrlFactory g_factory;

}  // namespace
