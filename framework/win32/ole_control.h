// SPDX-License-Identifier: MIT
// COleControl: the COM side of an ActiveX control. A control class derives
// from it and answers the packaging hooks (class identity, type library,
// dispatch table, property pages, user type name, miscellaneous status).
//
// The object's interfaces are parts (member objects) that share the object's
// identity and reference count; GetInterface hands them out. The interfaces:
// IDispatch (also as the control's dispatch interface), IProvideClassInfo(2),
// IConnectionPointContainer with one connection point for the event interface,
// and the OLE embedding, viewing, persistence and activation interfaces of
// OleEmbedding, whose hooks (drawing, property exchange, class identity,
// property pages, user type name, miscellaneous status, verbs) the control
// class answers too.
#pragma once

#include <ocidl.h>
#include <olectl.h>

#include "framework/win32/com_object.h"
#include "framework/win32/connection_points.h"
#include "framework/win32/dispatch.h"
#include "framework/win32/ole_embedding.h"
#include "framework/win32/type_library.h"

class COleControl : public ComTarget, public OleEmbedding {
  public:
    // The object's identity is the COM object's; the embedding's parts use it too.
    using ComTarget::ExternalAddRef;
    using ComTarget::ExternalQueryInterface;
    using ComTarget::ExternalRelease;

    COleControl();
    ~COleControl() override;

    // The identities of the control's dispatch interface and of its event
    // interface; the class's creation sets them before anyone sees the object.
    void InitializeIIDs(const IID* piidPrimary, const IID* piidEvents);
    const IID* PrimaryIID() const { return m_primaryIid; }
    const IID* EventsIID() const { return m_eventsIid; }

    // --- Packaging hooks, answered by the control class --------------------
    // (GetClassID, GetPropPageIDs, GetUserTypeNameID and GetMiscStatus are
    // OleEmbedding's.)
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib) = 0;
    virtual TypeLibCache* GetTypeLibCache() = 0;
    virtual const DispatchMap& GetDispatchMap() const = 0;

    // Quick activation's event sink goes to the connection point of the
    // event interface, as if the container had called Advise; Close
    // disconnects every sink of it.
    HRESULT ConnectEventSink(IUnknown* sink, DWORD* cookie) override;
    void DisconnectEventSinks() override;

    // The description of guid from the control's type library, through the
    // class's cache.
    HRESULT GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** info);

  protected:
    IUnknown* GetInterface(REFIID iid) override;

    // The control's connection point for its event interface.
    ConnectionPoint& EventConnectionPoint() { return m_eventConnectionPoint; }

  private:
    class DispatchPart : public InterfacePart<IDispatch, COleControl> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
        HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
        HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                                LCID lcid, DISPID* rgDispId) override;
        HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                         DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                         EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    };

    class ProvideClassInfoPart : public InterfacePart<IProvideClassInfo2, COleControl> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppTI) override;
        HRESULT STDMETHODCALLTYPE GetGUID(DWORD dwGuidKind, GUID* pGUID) override;
    };

    class ConnectionPointContainerPart
        : public InterfacePart<IConnectionPointContainer, COleControl> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
        HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid,
                                                      IConnectionPoint** ppCP) override;
    };

    DispatchPart m_dispatch;
    ProvideClassInfoPart m_provideClassInfo;
    ConnectionPointContainerPart m_connectionPointContainer;
    ConnectionPoint m_eventConnectionPoint;
    const IID* m_primaryIid;
    const IID* m_eventsIid;
};
