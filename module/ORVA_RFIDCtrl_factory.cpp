// How CORVA_RFIDCtrl comes into being: its creation record and its class
// factory, which also writes and removes the control's registration.
#include "control/ORVA_RFIDCtrl.h"
#include "control/win32/ORVA_RFID_ids.h"
#include "control/win32/resource.h"
#include "framework/win32/class_factory.h"
#include "framework/win32/control_module.h"
#include "framework/win32/registration.h"

const CRuntimeClass CORVA_RFIDCtrl::kRuntimeClass = {"CORVA_RFIDCtrl",
                                                     &CORVA_RFIDCtrl::CreateObject};

// The new control knows its dispatch and event interfaces before anyone
// holds it.
ComTarget* CORVA_RFIDCtrl::CreateObject() {
    CORVA_RFIDCtrl* control = new CORVA_RFIDCtrl();
    control->InitializeIIDs(&IID_DORVA_RFID, &IID_DORVA_RFIDEvents);
    return control;
}

namespace {

class CORVA_RFIDCtrlFactory : public COleObjectFactory {
  public:
    CORVA_RFIDCtrlFactory()
        : COleObjectFactory(CLSID_ORVA_RFID, &CORVA_RFIDCtrl::kRuntimeClass, FALSE,
                            kControlProgID) {}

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
