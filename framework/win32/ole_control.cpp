#include "framework/win32/ole_control.h"

COleControl::COleControl()
    : OleEmbedding(static_cast<ComTarget&>(*this)),
      m_xDispatch(this),
      m_xProvideClassInfo(this),
      m_xConnectionPointContainer(this),
      m_xEventConnectionPoint(this),
      m_piidPrimary(nullptr),
      m_piidEvents(nullptr) {}

COleControl::~COleControl() = default;

void COleControl::InitializeIIDs(const IID* piidPrimary, const IID* piidEvents) {
    m_piidPrimary = piidPrimary;
    m_piidEvents = piidEvents;
    m_xEventConnectionPoint.SetInterfaceID(piidEvents);
}

IUnknown* COleControl::GetInterface(REFIID iid) {
    if (IsEqualIID(iid, IID_IDispatch) || (m_piidPrimary && IsEqualIID(iid, *m_piidPrimary)))
        return &m_xDispatch;
    if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
        return &m_xProvideClassInfo;
    if (IsEqualIID(iid, IID_IConnectionPointContainer)) return &m_xConnectionPointContainer;
    if (IUnknown* part = GetEmbeddingInterface(iid)) return part;
    return ComTarget::GetInterface(iid);
}

HRESULT COleControl::GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** ppTypeInfo) {
    if (ppTypeInfo == nullptr) return E_POINTER;
    *ppTypeInfo = nullptr;
    TypeLibCache* cache = GetTypeLibCache();
    if (cache != nullptr && cache->Lookup(lcid, guid, ppTypeInfo)) return S_OK;
    ITypeLib* library = nullptr;
    HRESULT hr = GetTypeLib(lcid, &library);
    if (FAILED(hr)) return hr;
    hr = library->GetTypeInfoOfGuid(guid, ppTypeInfo);
    if (SUCCEEDED(hr) && cache != nullptr) cache->Store(lcid, library, guid, *ppTypeInfo);
    library->Release();
    return hr;
}

// --- IDispatch -------------------------------------------------------------

HRESULT COleControl::DispatchPart::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo == nullptr) return E_POINTER;
    *pctinfo = m_pOwner->GetTypeInfoCount();
    return S_OK;
}

HRESULT COleControl::DispatchPart::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
    if (ppTInfo == nullptr) return E_POINTER;
    *ppTInfo = nullptr;
    if (iTInfo >= m_pOwner->GetTypeInfoCount()) return DISP_E_BADINDEX;
    if (m_pOwner->m_piidPrimary == nullptr) return E_UNEXPECTED;
    return m_pOwner->GetTypeInfoOfGuid(lcid, *m_pOwner->m_piidPrimary, ppTInfo);
}

HRESULT COleControl::DispatchPart::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                                 LCID, DISPID* rgDispId) {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return DispatchGetIDsOfNames(m_pOwner->GetDispatchMap(), rgszNames, cNames, rgDispId);
}

HRESULT COleControl::DispatchPart::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                          DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                          EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    // The host may release its last reference from within the call (a modal
    // About box runs its message handlers): the object lives until it returns.
    m_pOwner->ExternalAddRef();
    const HRESULT hr = DispatchInvoke(m_pOwner->GetDispatchMap(), *m_pOwner, dispIdMember, wFlags,
                                      pDispParams, pVarResult, pExcepInfo, puArgErr);
    m_pOwner->ExternalRelease();
    return hr;
}

// --- IProvideClassInfo2 ----------------------------------------------------

HRESULT COleControl::ProvideClassInfoPart::GetClassInfo(ITypeInfo** ppTI) {
    if (ppTI == nullptr) return E_POINTER;
    *ppTI = nullptr;
    CLSID clsid;
    const HRESULT hr = m_pOwner->GetClassID(&clsid);
    if (FAILED(hr)) return hr;
    return m_pOwner->GetTypeInfoOfGuid(GetUserDefaultLCID(), clsid, ppTI);
}

HRESULT COleControl::ProvideClassInfoPart::GetGUID(DWORD dwGuidKind, GUID* pGUID) {
    if (pGUID == nullptr) return E_POINTER;
    if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    if (m_pOwner->m_piidEvents == nullptr) return E_UNEXPECTED;
    *pGUID = *m_pOwner->m_piidEvents;
    return S_OK;
}

// --- IConnectionPointContainer ---------------------------------------------

HRESULT COleControl::ConnectionPointContainerPart::EnumConnectionPoints(
    IEnumConnectionPoints** ppEnum) {
    IConnectionPoint* const points[] = {&m_pOwner->m_xEventConnectionPoint};
    return CreateConnectionPointEnumerator(points, 1, ppEnum);
}

HRESULT COleControl::ConnectionPointContainerPart::FindConnectionPoint(REFIID riid,
                                                                       IConnectionPoint** ppCP) {
    if (ppCP == nullptr) return E_POINTER;
    *ppCP = nullptr;
    ConnectionPoint& events = m_pOwner->m_xEventConnectionPoint;
    if (events.InterfaceID() == nullptr || !IsEqualIID(riid, *events.InterfaceID()))
        return CONNECT_E_NOCONNECTION;
    events.AddRef();
    *ppCP = &events;
    return S_OK;
}
