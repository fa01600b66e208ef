#include "control_module.h"

#include "class_factory.h"
#include "com_object.h"
#include "type_library.h"

namespace {
COleControlModule* g_module = nullptr;
HINSTANCE g_instance = nullptr;
}  // namespace

COleControlModule::COleControlModule() { g_module = this; }

COleControlModule::~COleControlModule() {
    if (g_module == this) g_module = nullptr;
}

BOOL COleControlModule::InitInstance() { return TRUE; }

int COleControlModule::ExitInstance() { return 0; }

HINSTANCE ModuleInstance() { return g_instance; }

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
    CTypeLibCache::ReleaseAll();
    return S_OK;
}

// Static construction (module object, factories) has run when the C runtime
// calls this on attach.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
        return g_module != nullptr && g_module->InitInstance();
    }
    if (reason == DLL_PROCESS_DETACH && g_module != nullptr) g_module->ExitInstance();
    return TRUE;
}
