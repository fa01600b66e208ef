// SPDX-License-Identifier: MIT
// The COM object core of the framework: one reference count and one identity
// per object, interfaces implemented as parts that share them, aggregation,
// and the module's usage count that decides whether the module may unload.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <ole2.h>

// Living objects, outstanding class-object references and server locks of the
// module. The module may be unloaded only while the count is zero.
struct ModuleUsage {
    static void Lock();
    static void Unlock();
    static bool InUse();
};

// A COM object of the module. It holds the reference count, answers
// QueryInterface through GetInterface and can be aggregated: while an outer
// object is set, every part's IUnknown goes to the outer object, and only the
// inner unknown counts this object's own references.
class ComTarget {
  public:
    // The creator holds the first reference.
    ComTarget();
    virtual ~ComTarget();
    ComTarget(const ComTarget&) = delete;
    ComTarget& operator=(const ComTarget&) = delete;

    // Set by the class factory before the first QueryInterface when the object
    // is created inside an aggregate.
    void SetOuterUnknown(IUnknown* outer) { m_outerUnknown = outer; }
    IUnknown* GetControllingUnknown() { return m_outerUnknown ? m_outerUnknown : &m_innerUnknown; }
    IUnknown* GetInnerUnknown() { return &m_innerUnknown; }

    // What the interface parts' IUnknown methods do.
    ULONG ExternalAddRef() { return GetControllingUnknown()->AddRef(); }
    ULONG ExternalRelease() { return GetControllingUnknown()->Release(); }
    HRESULT ExternalQueryInterface(REFIID iid, void** ppv) {
        return GetControllingUnknown()->QueryInterface(iid, ppv);
    }

    // The object's own (non-delegating) IUnknown.
    ULONG InternalAddRef();
    ULONG InternalRelease();
    HRESULT InternalQueryInterface(REFIID iid, void** ppv);

  protected:
    // The part that implements iid, or nullptr. A derived class answers for
    // its own parts and asks its base for everything else.
    virtual IUnknown* GetInterface(REFIID iid);

  private:
    class InnerUnknown : public IUnknown {
      public:
        explicit InnerUnknown(ComTarget* owner) : m_owner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override {
            return m_owner->InternalQueryInterface(iid, ppv);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return m_owner->InternalAddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return m_owner->InternalRelease(); }

      private:
        ComTarget* m_owner;
    };

    InnerUnknown m_innerUnknown;
    LONG m_refCount;
    IUnknown* m_outerUnknown;
};

// Releases an interface pointer that an object holds and clears it first,
// so that a call back into the object during the release finds it empty.
template <class T>
void ReleaseAndClear(T*& p) {
    if (p != nullptr) {
        T* old = p;
        p = nullptr;
        old->Release();
    }
}

// One interface of an owner object. Its IUnknown is the owner's controlling
// unknown, so all interfaces of an object share one identity and one count.
template <class Interface, class Owner>
class InterfacePart : public Interface {
  public:
    explicit InterfacePart(Owner* owner) : m_owner(owner) {}
    InterfacePart(const InterfacePart&) = delete;
    InterfacePart& operator=(const InterfacePart&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override {
        return m_owner->ExternalQueryInterface(iid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_owner->ExternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_owner->ExternalRelease(); }

  protected:
    Owner* m_owner;
};

// How a class factory makes the objects of its class: the class's name and
// its creation function (a new object holding one reference).
struct CRuntimeClass {
    const char* className;
    ComTarget* (*createObject)();
};

// The creation record of a class that declares one (kRuntimeClass), as a
// class factory takes it.
#define RUNTIME_CLASS(Class) (&Class::kRuntimeClass)
