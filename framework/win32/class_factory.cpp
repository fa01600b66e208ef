// SPDX-License-Identifier: MIT
#include "framework/win32/class_factory.h"

#include <new>

namespace {
// Constant-initialised: factories constructed during static initialisation,
// in any order of translation units, find the list ready.
COleObjectFactory* g_firstFactory = nullptr;
}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, const CRuntimeClass* runtimeClass,
                                     BOOL multiInstance, const char* progId)
    : m_clsid(clsid),
      m_runtimeClass(runtimeClass),
      m_multiInstance(multiInstance),
      m_progId(progId),
      m_refCount(0),
      m_nextFactory(nullptr) {
    // Static construction runs on the loading thread alone.
    COleObjectFactory** link = &g_firstFactory;
    while (*link != nullptr) link = &(*link)->m_nextFactory;
    *link = this;
}

COleObjectFactory::~COleObjectFactory() {
    for (COleObjectFactory** link = &g_firstFactory; *link != nullptr;
         link = &(*link)->m_nextFactory) {
        if (*link == this) {
            *link = m_nextFactory;
            break;
        }
    }
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
    for (COleObjectFactory* factory = g_firstFactory; factory != nullptr;
         factory = factory->m_nextFactory)
        if (!factory->UpdateRegistry(bRegister)) return FALSE;
    return TRUE;
}

COleObjectFactory* COleObjectFactory::Find(REFCLSID clsid) {
    for (COleObjectFactory* factory = g_firstFactory; factory != nullptr;
         factory = factory->m_nextFactory)
        if (IsEqualCLSID(factory->m_clsid, clsid)) return factory;
    return nullptr;
}

HRESULT COleObjectFactory::QueryInterface(REFIID iid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG COleObjectFactory::AddRef() {
    ModuleUsage::Lock();
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

// The factory is static: the last release leaves it in place.
ULONG COleObjectFactory::Release() {
    const LONG count = InterlockedDecrement(&m_refCount);
    ModuleUsage::Unlock();
    return static_cast<ULONG>(count);
}

HRESULT COleObjectFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // Inside an aggregate the outer object asks for the inner unknown only.
    if (pUnkOuter != nullptr && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    if (m_runtimeClass == nullptr || m_runtimeClass->createObject == nullptr) return E_UNEXPECTED;
    ComTarget* object = nullptr;
    try {
        object = m_runtimeClass->createObject();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
    if (object == nullptr) return E_OUTOFMEMORY;
    object->SetOuterUnknown(pUnkOuter);
    const HRESULT hr = object->InternalQueryInterface(riid, ppv);
    // Drops the creation reference: a failed QueryInterface destroys the object.
    object->InternalRelease();
    return hr;
}

HRESULT COleObjectFactory::LockServer(BOOL fLock) {
    if (fLock)
        ModuleUsage::Lock();
    else
        ModuleUsage::Unlock();
    return S_OK;
}
