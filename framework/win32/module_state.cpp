// SPDX-License-Identifier: MIT
// Which module object this program has and its instance handle. Kept apart
// from the module's class-object and DllMain code, so that a program that
// uses the control without being a control module (the command-line tool)
// links none of the factory, registration or dialog code.
#include "framework/win32/control_module.h"

namespace {
COleControlModule* g_module = nullptr;
HINSTANCE g_instance = nullptr;
}  // namespace

COleControlModule* CurrentModule() { return g_module; }

void SetCurrentModule(COleControlModule* module) { g_module = module; }

HINSTANCE ModuleInstance() { return g_instance; }

void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }
