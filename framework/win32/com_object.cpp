// SPDX-License-Identifier: MIT
#include "framework/win32/com_object.h"

namespace {
// Keeps the interlocked counts behind object and module lifetime: a ComTarget starts at one
// reference, destroys itself at zero and holds one module usage while it lives.
LONG g_moduleUsage = 0;
}

void ModuleUsage::Lock() { InterlockedIncrement(&g_moduleUsage); }
void ModuleUsage::Unlock() { InterlockedDecrement(&g_moduleUsage); }
// Exchanging 0 for 0 changes nothing, which makes this an atomic read.
bool ModuleUsage::InUse() { return InterlockedCompareExchange(&g_moduleUsage, 0, 0) != 0; }

ComTarget::ComTarget() : m_innerUnknown(this), m_refCount(1), m_outerUnknown(nullptr) {
    ModuleUsage::Lock();
}

ComTarget::~ComTarget() { ModuleUsage::Unlock(); }

ULONG ComTarget::InternalAddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }

ULONG ComTarget::InternalRelease() {
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) {
        // A reference taken and dropped while the destructor runs must not
        // destroy the object a second time.
        m_refCount = 1;
        delete this;
    }
    return static_cast<ULONG>(count);
}

HRESULT ComTarget::InternalQueryInterface(REFIID iid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    IUnknown* part = IsEqualIID(iid, IID_IUnknown) ? &m_innerUnknown : GetInterface(iid);
    *ppv = part;
    if (part == nullptr) return E_NOINTERFACE;
    // Counted through the part: under aggregation an interface part's reference lands on the outer
    // object, the inner unknown's on this one.
    part->AddRef();
    return S_OK;
}

IUnknown* ComTarget::GetInterface(REFIID) { return nullptr; }
