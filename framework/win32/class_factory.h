// SPDX-License-Identifier: MIT
// COleObjectFactory: the class object of one creatable class. The module's
// factories are static objects; constructing one enters it into the module's
// list, through which DllGetClassObject finds it by CLSID and registration
// reaches every class.
#pragma once

#include "framework/win32/com_object.h"

class COleObjectFactory : public IClassFactory {
  public:
    // runtimeClass creates the objects; an in-process server has no use for
    // multiInstance, which is kept for the class's description only.
    COleObjectFactory(REFCLSID clsid, const CRuntimeClass* runtimeClass, BOOL multiInstance,
                      const char* progId);
    virtual ~COleObjectFactory();
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    // Writes (bRegister true) or removes the class's registration.
    virtual BOOL UpdateRegistry(BOOL bRegister) = 0;

    // UpdateRegistry of every factory of the module, in the order they were
    // constructed, up to the first that fails.
    static BOOL UpdateRegistryAll(BOOL bRegister);
    // The module's factory for clsid, or nullptr.
    static COleObjectFactory* Find(REFCLSID clsid);

    const CLSID& ClassID() const { return m_clsid; }
    const char* ProgID() const { return m_progId; }
    const CRuntimeClass* RuntimeClass() const { return m_runtimeClass; }
    BOOL MultiInstance() const { return m_multiInstance; }

    // IUnknown: a client's reference to a class object keeps the module loaded.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IClassFactory
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override;

  private:
    CLSID m_clsid;
    const CRuntimeClass* m_runtimeClass;
    BOOL m_multiInstance;
    const char* m_progId;
    LONG m_refCount;
    COleObjectFactory* m_nextFactory;
};
