// SPDX-License-Identifier: MIT
// COleControlModule: the module object of a control module. Exactly one
// static instance exists; the module's start-up runs its InitInstance (a false
// result makes the load fail) and the module's end its ExitInstance.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <ole2.h>

class COleControlModule {
  public:
    COleControlModule();
    virtual ~COleControlModule();
    COleControlModule(const COleControlModule&) = delete;
    COleControlModule& operator=(const COleControlModule&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs a dialog from the module's resources, modal to owner. Virtual so
    // that a control calls it through the module object it has, and a program
    // without one links no dialog code.
    virtual INT_PTR DoModalDialog(UINT templateId, HWND owner);
};

// The module object, or nullptr in a program that is no control module.
COleControlModule* CurrentModule();
void SetCurrentModule(COleControlModule* module);

// The module's instance handle (its resources, its file name); nullptr before
// the module is loaded and in a program that is no control module.
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// The framework's halves of the exports DllGetClassObject and DllCanUnloadNow.
HRESULT ModuleGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
HRESULT ModuleCanUnloadNow();
