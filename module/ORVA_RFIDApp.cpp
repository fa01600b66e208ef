// SPDX-License-Identifier: MIT
#include "module/ORVA_RFIDApp.h"

namespace {
// The module object; both overrides only forward to COleControlModule.
CORVA_RFIDApp g_app;
}

BOOL CORVA_RFIDApp::InitInstance() { return COleControlModule::InitInstance(); }

int CORVA_RFIDApp::ExitInstance() { return COleControlModule::ExitInstance(); }
