// SPDX-License-Identifier: MIT
// How CORVA_RFIDCtrl comes into being: its creation record, which the
// module's class factory names, and the creation function it calls.
#include "control/ORVA_RFIDCtrl.h"
#include "control/win32/ORVA_RFID_ids.h"

const CRuntimeClass CORVA_RFIDCtrl::kRuntimeClass = {"CORVA_RFIDCtrl",
                                                     &CORVA_RFIDCtrl::CreateObject};

// The new control knows its dispatch and event interfaces before anyone
// holds it.
ComTarget* CORVA_RFIDCtrl::CreateObject() {
    CORVA_RFIDCtrl* control = new CORVA_RFIDCtrl();
    control->InitializeIIDs(&IID_DORVA_RFID, &IID_DORVA_RFIDEvents);
    return control;
}
