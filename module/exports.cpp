// SPDX-License-Identifier: MIT
// The four entry points of ORVA_RFID.OCX (ordinals in ORVA_RFID.def).
#include <olectl.h>

#include "control/win32/ORVA_RFID_ids.h"
#include "framework/win32/class_factory.h"
#include "framework/win32/control_module.h"
#include "framework/win32/registration.h"

STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    return ModuleGetClassObject(rclsid, riid, ppv);
}

// The type library first, from the module's own file: without it no class is
// registered. A class that fails leaves the library and the classes before it.
STDAPI DllRegisterServer() {
    if (!RegisterTypeLibrary(ModuleInstance(), LIBID_ORVA_RFIDLib)) return SELFREG_E_TYPELIB;
    if (!COleObjectFactory::UpdateRegistryAll(TRUE)) return SELFREG_E_CLASS;
    return S_OK;
}

// The type library first here too: when it cannot be removed, the classes stay.
STDAPI DllUnregisterServer() {
    if (!UnregisterTypeLibrary(LIBID_ORVA_RFIDLib, kTypeLibMajor, kTypeLibMinor, 0))
        return SELFREG_E_TYPELIB;
    if (!COleObjectFactory::UpdateRegistryAll(FALSE)) return SELFREG_E_CLASS;
    return S_OK;
}
