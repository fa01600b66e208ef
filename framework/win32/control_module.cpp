// SPDX-License-Identifier: MIT
#include "framework/win32/control_module.h"

#include "framework/win32/class_factory.h"
#include "framework/win32/com_object.h"
#include "framework/win32/dialog.h"
#include "framework/win32/type_library.h"

COleControlModule::COleControlModule() { SetCurrentModule(this); }

COleControlModule::~COleControlModule() {
    if (CurrentModule() == this) SetCurrentModule(nullptr);
}

BOOL COleControlModule::InitInstance() { return TRUE; }

int COleControlModule::ExitInstance() { return 0; }

INT_PTR COleControlModule::DoModalDialog(UINT templateId, HWND owner) {
    CDialog dialog(ModuleInstance(), templateId);
    return dialog.DoModal(owner);
}

HRESULT ModuleGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    COleObjectFactory* factory = COleObjectFactory::Find(rclsid);
    if (factory == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    return factory->QueryInterface(riid, ppv);
}

HRESULT ModuleCanUnloadNow() {
    if (ModuleUsage::InUse()) return S_FALSE;
    // About to be unloaded: give back what the caches hold while the system's
    // libraries can still take it.
    TypeLibCache::ReleaseAll();
    return S_OK;
}

// Static construction (module object, factories) has run when the C runtime
// calls this on attach.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        SetModuleInstance(instance);
        DisableThreadLibraryCalls(instance);
        COleControlModule* module = CurrentModule();
        return module != nullptr && module->InitInstance();
    }
    if (reason == DLL_PROCESS_DETACH) {
        if (COleControlModule* module = CurrentModule()) module->ExitInstance();
    }
    return TRUE;
}
