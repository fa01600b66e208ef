// SPDX-License-Identifier: MIT
// CORVA_RFIDApp: the module object of ORVA_RFID.OCX. It adds nothing to the
// framework's module object; its one static instance is constructed when the
// module is loaded.
#pragma once

#include "framework/win32/control_module.h"

class CORVA_RFIDApp : public COleControlModule {
  public:
    BOOL InitInstance() override;
    int ExitInstance() override;
};
