// SPDX-License-Identifier: MIT
#include "framework/win32/ole_control.h"

// Serves the control's automation, class information and event interfaces through member parts
// that each hold a pointer back to the control. GetInterface picks the part for an IID; method
// calls then go through the control's dispatch map, and type information comes from the cache or,
// failing that, the type library. InitializeIIDs has to run before the type and event queries can
// succeed, since both IID pointers start out null.
COleControl::COleControl()
    : OleEmbedding(static_cast<ComTarget&>(*this)),
      m_dispatch(this),
      m_provideClassInfo(this),
      m_connectionPointContainer(this),
      m_eventConnectionPoint(this),
      m_primaryIid(nullptr),
      m_eventsIid(nullptr) {}

COleControl::~COleControl() = default;

// Only the pointers are stored, so both IIDs must outlive the control. The connection point gets
// the same event IID that GetGUID reports.
void COleControl::InitializeIIDs(const IID* piidPrimary, const IID* piidEvents) {
    m_primaryIid = piidPrimary;
    m_eventsIid = piidEvents;
    m_eventConnectionPoint.SetInterfaceID(piidEvents);
}

// Own parts are tried first, then the embedding's, then the base class. The primary IID is
// answered by the same part as IDispatch, and its null check lets the lookup work before
// InitializeIIDs.
IUnknown* COleControl::GetInterface(REFIID iid) {
    if (IsEqualIID(iid, IID_IDispatch) || (m_primaryIid && IsEqualIID(iid, *m_primaryIid)))
        return &m_dispatch;
    // IProvideClassInfo2 extends IProvideClassInfo, so one part can answer for both.
    if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
        return &m_provideClassInfo;
    if (IsEqualIID(iid, IID_IConnectionPointContainer)) return &m_connectionPointContainer;
    if (IUnknown* part = GetEmbeddingInterface(iid)) return part;
    return ComTarget::GetInterface(iid);
}

HRESULT COleControl::ConnectEventSink(IUnknown* sink, DWORD* cookie) {
    return m_eventConnectionPoint.Advise(sink, cookie);
}

void COleControl::DisconnectEventSinks() { m_eventConnectionPoint.UnadviseAll(); }

// Finds the type description of an interface or class. A cache hit ends the call; otherwise the
// library is loaded and a successful result is stored for the next call. A control without a cache
// loads the library each time.
HRESULT COleControl::GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    TypeLibCache* cache = GetTypeLibCache();
    if (cache != nullptr && cache->Lookup(lcid, guid, info)) return S_OK;
    ITypeLib* library = nullptr;
    HRESULT hr = GetTypeLib(lcid, &library);
    if (FAILED(hr)) return hr;
    hr = library->GetTypeInfoOfGuid(guid, info);
    if (SUCCEEDED(hr) && cache != nullptr) cache->Store(lcid, library, guid, *info);
    // Gives back the reference from GetTypeLib whether or not the lookup succeeded.
    library->Release();
    return hr;
}

// --- IDispatch -------------------------------------------------------------

HRESULT COleControl::DispatchPart::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo == nullptr) return E_POINTER;
    *pctinfo = m_owner->GetTypeInfoCount();
    return S_OK;
}

HRESULT COleControl::DispatchPart::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
    if (ppTInfo == nullptr) return E_POINTER;
    *ppTInfo = nullptr;
    // Valid indexes run from 0 to the count less one: with a count of 1, index 1 is refused.
    if (iTInfo >= m_owner->GetTypeInfoCount()) return DISP_E_BADINDEX;
    if (m_owner->m_primaryIid == nullptr) return E_UNEXPECTED;
    return m_owner->GetTypeInfoOfGuid(lcid, *m_owner->m_primaryIid, ppTInfo);
}

HRESULT COleControl::DispatchPart::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                                 LCID, DISPID* rgDispId) {
    // IDispatch reserves this parameter, which must be IID_NULL. The locale is ignored, as the
    // names come from a single table.
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return DispatchGetIDsOfNames(m_owner->GetDispatchMap(), rgszNames, cNames, rgDispId);
}

HRESULT COleControl::DispatchPart::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                          DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                          EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    // The host may release its last reference from within the call (a modal
    // About box runs its message handlers): the object lives until it returns.
    m_owner->ExternalAddRef();
    const HRESULT hr = DispatchInvoke(m_owner->GetDispatchMap(), *m_owner, dispIdMember, wFlags,
                                      pDispParams, pVarResult, pExcepInfo, puArgErr);
    // This may drop the last reference, so the result already sits in a local and no member is
    // touched afterwards.
    m_owner->ExternalRelease();
    return hr;
}

// --- IProvideClassInfo2 ----------------------------------------------------

HRESULT COleControl::ProvideClassInfoPart::GetClassInfo(ITypeInfo** ppTI) {
    if (ppTI == nullptr) return E_POINTER;
    *ppTI = nullptr;
    CLSID clsid;
    const HRESULT hr = m_owner->GetClassID(&clsid);
    if (FAILED(hr)) return hr;
    // The class's own CLSID selects its description. The interface passes no locale, so the user's
    // default is used.
    return m_owner->GetTypeInfoOfGuid(GetUserDefaultLCID(), clsid, ppTI);
}

HRESULT COleControl::ProvideClassInfoPart::GetGUID(DWORD dwGuidKind, GUID* pGUID) {
    if (pGUID == nullptr) return E_POINTER;
    // The default event interface is the one kind answered; on a failure *pGUID is left unwritten.
    if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    if (m_owner->m_eventsIid == nullptr) return E_UNEXPECTED;
    *pGUID = *m_owner->m_eventsIid;
    return S_OK;
}

// --- IConnectionPointContainer ---------------------------------------------

HRESULT COleControl::ConnectionPointContainerPart::EnumConnectionPoints(
    IEnumConnectionPoints** ppEnum) {
    // The control has a single connection point, so the enumeration holds one element.
    IConnectionPoint* const points[] = {&m_owner->m_eventConnectionPoint};
    return CreateConnectionPointEnumerator(points, 1, ppEnum);
}

HRESULT COleControl::ConnectionPointContainerPart::FindConnectionPoint(REFIID riid,
                                                                       IConnectionPoint** ppCP) {
    if (ppCP == nullptr) return E_POINTER;
    *ppCP = nullptr;
    ConnectionPoint& events = m_owner->m_eventConnectionPoint;
    // The null check comes first because the comparison reads through the pointer.
    if (events.InterfaceID() == nullptr || !IsEqualIID(riid, *events.InterfaceID()))
        return CONNECT_E_NOCONNECTION;
    // The caller receives its own reference and has to release it.
    events.AddRef();
    *ppCP = &events;
    return S_OK;
}
