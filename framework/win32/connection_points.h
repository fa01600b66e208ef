// SPDX-License-Identifier: MIT
// Connection points: how a control hands out the sinks of an outgoing
// interface. A control holds one connection point per outgoing interface;
// sinks connect with Advise and are kept until Unadvise or the control's end.
#pragma once

#include <ocidl.h>
#include <olectl.h>

#include <vector>

#include "framework/win32/com_object.h"

class ConnectionPoint : public InterfacePart<IConnectionPoint, ComTarget> {
  public:
    // owner is the object that is the connection point container.
    explicit ConnectionPoint(ComTarget* owner);
    ~ConnectionPoint();

    // The outgoing interface; set once the owner knows it.
    void SetInterfaceID(const IID* iid) { m_interfaceId = iid; }
    const IID* InterfaceID() const { return m_interfaceId; }

    // Connected sinks by cookie - 1; free cookies hold nullptr. For firing.
    const std::vector<IUnknown*>& Sinks() const { return m_sinks; }

    // Disconnects every sink, releasing each.
    void UnadviseAll();

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
    HRESULT STDMETHODCALLTYPE
    GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) override;

  private:
    const IID* m_interfaceId;
    std::vector<IUnknown*> m_sinks;
};

// An enumerator over a fixed list of connection points, each held with a
// reference while the enumerator lives.
HRESULT CreateConnectionPointEnumerator(IConnectionPoint* const* points, unsigned count,
                                        IEnumConnectionPoints** enumerator);
