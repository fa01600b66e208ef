// SPDX-License-Identifier: MIT
// OleEmbedding: construction, the interface table, IOleObject, IOleControl,
// the verbs, ISpecifyPropertyPages and IQuickActivate.
#include <cstddef>
#include <cwchar>
#include <new>

#include "framework/win32/control_module.h"
#include "framework/win32/ole_embedding.h"

// Gives a container the embedding interfaces of a control and runs its verbs, property pages and
// one-call setup. GetEmbeddingInterface hands out parts that live inside the embedding, and their
// methods forward through m_owner to the shared state: client site, extent, modified flag, advise
// holder and in-place window. A verb passes from the IOleObject part to DoVerb, which tries the
// control's own message map first and then the standard verbs. QuickActivate does in one call what
// a container otherwise does step by step, setting the site before it connects the view and event
// sinks. Calls that may end in the control's release are bracketed by ExternalAddRef and
// ExternalRelease.
const wchar_t kPropertiesVerbName[] = L"&Properties...";

namespace {

// The verbs of a control's message map, for IOleObject::EnumVerbs.
class VerbEnum : public IEnumOLEVERB {
  public:
    // The enumerator starts with one reference, which belongs to whoever created it. The Lock here
    // pairs with the Unlock in the destructor, so each live enumerator, clones included, holds one
    // module lock.
    VerbEnum(const OleVerbMap& map, ULONG next) : m_map(map), m_next(next) { ModuleUsage::Lock(); }
    virtual ~VerbEnum() { ModuleUsage::Unlock(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumOLEVERB)) {
            *ppv = static_cast<IEnumOLEVERB*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_refCount); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because m_refCount no longer exists once the object has
        // deleted itself.
        const LONG count = InterlockedDecrement(&m_refCount);
        if (count == 0) delete this;
        return count;
    }
    // Copies up to celt verbs from the current position and advances past those it delivered. Each
    // name is a separate CoTaskMemAlloc block that the caller must free. With two verbs left and
    // celt 3, it delivers two, reports 2 and returns S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, LPOLEVERB rgelt, ULONG* pceltFetched) override {
        // The fetched count may be omitted only when at most one entry is asked for, since S_OK or
        // S_FALSE then already tells the caller how many arrived.
        if (rgelt == nullptr || (celt > 1 && pceltFetched == nullptr)) return E_POINTER;
        ULONG fetched = 0;
        for (; fetched < celt && m_next < m_map.count; ++fetched, ++m_next) {
            const OleVerbEntry& entry = m_map.entries[m_next];
            const size_t bytes = (wcslen(entry.name) + 1) * sizeof(wchar_t);
            auto* name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
            // Leaving the loop here skips the increments, so entries already filled stay valid and
            // counted, and the verb that failed is the next one to be delivered.
            if (name == nullptr) break;
            memcpy(name, entry.name, bytes);
            rgelt[fetched].lVerb = entry.verb;
            rgelt[fetched].lpszVerbName = name;
            rgelt[fetched].fuFlags = MF_STRING | MF_ENABLED;
            rgelt[fetched].grfAttribs = entry.attribs;
        }
        if (pceltFetched != nullptr) *pceltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
        // This subtraction cannot wrap, because m_next never passes the map's count: Next stops
        // there, Skip clamps to it and Reset returns to 0. With 3 verbs, m_next 2 and celt 5, left
        // is 1, m_next becomes 3 and the result is S_FALSE.
        const ULONG left = static_cast<ULONG>(m_map.count) - m_next;
        m_next += celt < left ? celt : left;
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_next = 0;
        return S_OK;
    }
    // The clone continues from the current position, not from the start, and then moves
    // independently of this enumerator.
    HRESULT STDMETHODCALLTYPE Clone(IEnumOLEVERB** ppenum) override {
        if (ppenum == nullptr) return E_POINTER;
        *ppenum = new (std::nothrow) VerbEnum(m_map, m_next);
        return *ppenum != nullptr ? S_OK : E_OUTOFMEMORY;
    }

  private:
    LONG m_refCount = 1;
    // A reference, not a copy: the map that GetMessageMap returns must outlive every enumerator
    // made from it, even one that a container keeps after releasing the control.
    const OleVerbMap& m_map;
    ULONG m_next;
};

// Lives at namespace scope because GetMessageMap returns a reference to it. The count of 0 keeps
// lookups and enumerations from touching the null entries.
const OleVerbMap kNoVerbs = {nullptr, 0};

}  // namespace

// Each part receives the embedding as its owner. In COleControl the ComTarget base comes before
// this one, so the identity is constructed earlier and destroyed later than the parts that rely on
// it.
OleEmbedding::OleEmbedding(ComTarget& identity)
    : m_identity(identity),
      m_oleObject(this),
      m_oleControl(this),
      m_oleInPlaceObject(this),
      m_oleInPlaceActiveObject(this),
      m_viewObject(this),
      m_persistStreamInit(this),
      m_persistStorage(this),
      m_persistPropertyBag(this),
      m_specifyPropertyPages(this),
      m_quickActivate(this) {}

// The derived control class is already destroyed at this point, so a virtual hook reached from
// here resolves to the version of OleEmbedding, not to the control's override.
OleEmbedding::~OleEmbedding() {
    // A container that releases the control without closing it: leave no
    // window and no reference behind.
    InPlaceDeactivate();
    ReleaseAndClear(m_viewAdviseSink);
    ReleaseAndClear(m_oleAdviseHolder);
    ReleaseAndClear(m_clientSite);
}

// Maps an interface identifier to a member part. The pointer is returned without an added
// reference, and IUnknown is not answered here because identity belongs to the ComTarget.
IUnknown* OleEmbedding::GetEmbeddingInterface(REFIID iid) {
    if (IsEqualIID(iid, IID_IOleObject)) return &m_oleObject;
    if (IsEqualIID(iid, IID_IOleControl)) return &m_oleControl;
    // Both in-place interfaces derive from IOleWindow; answering it from one fixed part gives
    // every such query the same pointer.
    if (IsEqualIID(iid, IID_IOleInPlaceObject) || IsEqualIID(iid, IID_IOleWindow))
        return &m_oleInPlaceObject;
    if (IsEqualIID(iid, IID_IOleInPlaceActiveObject)) return &m_oleInPlaceActiveObject;
    if (IsEqualIID(iid, IID_IViewObject) || IsEqualIID(iid, IID_IViewObject2)) return &m_viewObject;
    // IPersistStream's methods are the first of IPersistStreamInit's: one
    // part answers both.
    if (IsEqualIID(iid, IID_IPersistStreamInit) || IsEqualIID(iid, IID_IPersistStream) ||
        IsEqualIID(iid, IID_IPersist))
        return &m_persistStreamInit;
    if (IsEqualIID(iid, IID_IPersistStorage)) return &m_persistStorage;
    if (IsEqualIID(iid, IID_IPersistPropertyBag)) return &m_persistPropertyBag;
    if (IsEqualIID(iid, IID_ISpecifyPropertyPages)) return &m_specifyPropertyPages;
    if (IsEqualIID(iid, IID_IQuickActivate)) return &m_quickActivate;
    return nullptr;
}

void OleEmbedding::OnDraw(HDC, const RECT&, const RECT&) {}

const OleVerbMap& OleEmbedding::GetMessageMap() const { return kNoVerbs; }

// An override must also set *cookie on failure, since QuickActivate ignores the result and the
// container sees only the cookie. The pointer must not be null.
HRESULT OleEmbedding::ConnectEventSink(IUnknown*, DWORD* cookie) {
    *cookie = 0;
    return CONNECT_E_CANNOTCONNECT;
}

void OleEmbedding::DisconnectEventSinks() {}

// Copies the string resource into a block that the caller frees with CoTaskMemFree.
LPOLESTR OleEmbedding::AllocUserTypeName() {
    const wchar_t* text = nullptr;
    // With a buffer size of 0 LoadString hands out the resource's own text.
    const int length =
        LoadStringW(ModuleInstance(), GetUserTypeNameID(), reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return nullptr;
    // The resource text is counted, not null-terminated, so the terminator needs room of its own:
    // a length of 5 allocates 12 bytes, copies 10 and writes the zero into the last two.
    auto* name = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(wchar_t)));
    if (name == nullptr) return nullptr;
    memcpy(name, text, length * sizeof(wchar_t));
    name[length] = L'\0';
    return name;
}

// Asks the site's IDispatch for the ambient property on each call and caches nothing. The answer
// stays true, meaning run mode, when there is no site, no IDispatch, a failed Invoke or a value
// that cannot be converted.
bool OleEmbedding::AmbientUserMode() {
    if (m_clientSite == nullptr) return true;
    IDispatch* ambient = nullptr;
    if (FAILED(m_clientSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient))))
        return true;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    bool userMode = true;
    // The value is converted in place because a container may answer with another type: a VT_I4 of
    // 0 becomes VARIANT_FALSE and yields false.
    if (SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT,
                                  DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr)) &&
        SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL)))
        userMode = V_BOOL(&value) != VARIANT_FALSE;
    // Needed even if the conversion failed, as the variant may still own a string or an interface
    // pointer.
    VariantClear(&value);
    ambient->Release();
    return userMode;
}

HRESULT OleEmbedding::OnProperties(LPMSG, HWND parent, LPCRECT) {
    // A container with its own property browser shows the pages itself.
    if (m_clientSite != nullptr) {
        IOleControlSite* controlSite = nullptr;
        if (SUCCEEDED(m_clientSite->QueryInterface(IID_IOleControlSite,
                                                   reinterpret_cast<void**>(&controlSite)))) {
            const HRESULT hr = controlSite->ShowPropertyFrame();
            controlSite->Release();
            // A failure such as E_NOTIMPL falls through to the system's frame, so a site that
            // implements the interface without a property browser still gets the pages.
            if (SUCCEEDED(hr)) return S_OK;
        }
    }
    ULONG count = 0;
    const CLSID* pages = GetPropPageIDs(count);
    IUnknown* self = m_identity.GetControllingUnknown();
    LPOLESTR caption = AllocUserTypeName();
    // The frame is modal: the control stays alive while it is open.
    ExternalAddRef();
    const HRESULT hr =
        OleCreatePropertyFrame(parent, 0, 0, caption, 1, &self, count, const_cast<LPCLSID>(pages),
                               GetUserDefaultLCID(), 0, nullptr);
    ExternalRelease();
    CoTaskMemFree(caption);
    return hr;
}

HRESULT OleEmbedding::SetClientSite(IOleClientSite* site) {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference in between. A null site simply detaches the control.
    if (site != nullptr) site->AddRef();
    ReleaseAndClear(m_clientSite);
    m_clientSite = site;
    return S_OK;
}

// Runs a verb and returns the handler's result unchanged. Callers go through the IOleObject part,
// which holds a reference for the duration.
HRESULT OleEmbedding::DoVerb(LONG verb, LPMSG msg, IOleClientSite* activeSite, HWND parent,
                             LPCRECT position) {
    const OleVerbMap& map = GetMessageMap();
    // The control's map is searched before the standard verbs, so an entry for OLEIVERB_PRIMARY,
    // for example, replaces the activation below. With duplicate entries the first one wins.
    for (size_t i = 0; i < map.count; ++i)
        if (map.entries[i].verb == verb)
            return (this->*map.entries[i].handler)(msg, parent, position);
    switch (verb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_INPLACEACTIVATE:
        case OLEIVERB_UIACTIVATE: {
            const HRESULT hr = InPlaceActivate(verb, activeSite, position);
            // Without an in-place site there is nothing to show: the control has
            // no window of its own outside a container.
            if (hr == E_NOINTERFACE && (verb == OLEIVERB_PRIMARY || verb == OLEIVERB_SHOW))
                return S_OK;
            // For the in-place and UI activation verbs a missing in-place site is still reported
            // as a failure, because the caller asked for exactly that state.
            return hr;
        }
        case OLEIVERB_HIDE:
            // Hidden, the control offers no user interface: the site and the
            // frame learn that it is no longer UI active.
            UIDeactivate();
            // The window is hidden, not destroyed.
            if (m_window != nullptr) ShowWindow(m_window, SW_HIDE);
            return S_OK;
        case OLEIVERB_DISCARDUNDOSTATE:
            return S_OK;
        case OLEIVERB_OPEN:
            return E_NOTIMPL;
        default:
            // An unknown positive verb gets a success code that flags it as invalid, while an
            // unknown negative one, from the range OLE reserves, fails: 7 gives
            // OLEOBJ_S_INVALIDVERB and -20 gives E_NOTIMPL.
            return verb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
    }
}

// --- IOleObject ------------------------------------------------------------

HRESULT OleEmbedding::OleObjectPart::SetClientSite(IOleClientSite* pClientSite) {
    return m_owner->SetClientSite(pClientSite);
}

HRESULT OleEmbedding::OleObjectPart::GetClientSite(IOleClientSite** ppClientSite) {
    if (ppClientSite == nullptr) return E_POINTER;
    *ppClientSite = m_owner->m_clientSite;
    if (*ppClientSite != nullptr) (*ppClientSite)->AddRef();
    return S_OK;
}

HRESULT OleEmbedding::OleObjectPart::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

// Deactivates first, then has the site save, then notifies the advise sinks and last lets go of
// the event sinks. The client site is kept until SetClientSite replaces it or the destructor runs.
HRESULT OleEmbedding::OleObjectPart::Close(DWORD dwSaveOption) {
    // A sink that holds the control may release it when it is let go.
    m_owner->ExternalAddRef();
    m_owner->InPlaceDeactivate();
    // The site is asked to save only if the control was modified and the option is one of the two
    // that permit saving; OLECLOSE_NOSAVE discards the changes. The result of SaveObject does not
    // stop the close.
    if (m_owner->m_clientSite != nullptr && m_owner->m_modified &&
        (dwSaveOption == OLECLOSE_SAVEIFDIRTY || dwSaveOption == OLECLOSE_PROMPTSAVE))
        m_owner->m_clientSite->SaveObject();
    if (m_owner->m_oleAdviseHolder != nullptr) m_owner->m_oleAdviseHolder->SendOnClose();
    m_owner->DisconnectEventSinks();
    m_owner->ExternalRelease();
    return S_OK;
}

HRESULT OleEmbedding::OleObjectPart::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

HRESULT OleEmbedding::OleObjectPart::GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker,
                                                IMoniker** ppmk) {
    if (ppmk == nullptr) return E_POINTER;
    *ppmk = nullptr;
    if (m_owner->m_clientSite == nullptr) return E_UNEXPECTED;
    return m_owner->m_clientSite->GetMoniker(dwAssign, dwWhichMoniker, ppmk);
}

HRESULT OleEmbedding::OleObjectPart::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT OleEmbedding::OleObjectPart::GetClipboardData(DWORD, IDataObject** ppDataObject) {
    if (ppDataObject != nullptr) *ppDataObject = nullptr;
    return E_NOTIMPL;
}

HRESULT OleEmbedding::OleObjectPart::DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite,
                                            LONG, HWND hwndParent, LPCRECT lprcPosRect) {
    // The control may be released by the container from within the verb.
    m_owner->ExternalAddRef();
    const HRESULT hr = m_owner->DoVerb(iVerb, lpmsg, pActiveSite, hwndParent, lprcPosRect);
    m_owner->ExternalRelease();
    return hr;
}

HRESULT OleEmbedding::OleObjectPart::EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) {
    if (ppEnumOleVerb == nullptr) return E_POINTER;
    *ppEnumOleVerb = new (std::nothrow) VerbEnum(m_owner->GetMessageMap(), 0);
    return *ppEnumOleVerb != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT OleEmbedding::OleObjectPart::Update() { return S_OK; }

HRESULT OleEmbedding::OleObjectPart::IsUpToDate() { return S_OK; }

HRESULT OleEmbedding::OleObjectPart::GetUserClassID(CLSID* pClsid) {
    if (pClsid == nullptr) return E_POINTER;
    return m_owner->GetClassID(pClsid);
}

// The name from the module's resources takes precedence, and dwFormOfType matters only in the
// registry fallback. Either way the caller frees the string with CoTaskMemFree.
HRESULT OleEmbedding::OleObjectPart::GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) {
    if (pszUserType == nullptr) return E_POINTER;
    *pszUserType = m_owner->AllocUserTypeName();
    if (*pszUserType != nullptr) return S_OK;
    CLSID clsid;
    m_owner->GetClassID(&clsid);
    return OleRegGetUserType(clsid, dwFormOfType, pszUserType);
}

// Accepts only a positive HIMETRIC size for the content aspect, so m_extent is never set to an
// empty or negative size here.
HRESULT OleEmbedding::OleObjectPart::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (psizel == nullptr) return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (psizel->cx <= 0 || psizel->cy <= 0) return E_INVALIDARG;
    // Setting the current size again neither marks the control modified nor notifies the view.
    // From the default 2000 x 1000, a call with 3000 x 1000 does both.
    if (psizel->cx != m_owner->m_extent.cx || psizel->cy != m_owner->m_extent.cy) {
        m_owner->m_extent = *psizel;
        m_owner->m_modified = true;
        m_owner->SendViewChange();
    }
    return S_OK;
}

HRESULT OleEmbedding::OleObjectPart::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (psizel == nullptr) return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *psizel = m_owner->m_extent;
    return S_OK;
}

HRESULT OleEmbedding::OleObjectPart::Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) {
    if (pdwConnection == nullptr) return E_POINTER;
    *pdwConnection = 0;
    // The holder is created on the first connection, so a control that nobody advises carries
    // none. It then keeps the sinks and issues the cookies.
    if (m_owner->m_oleAdviseHolder == nullptr) {
        const HRESULT hr = CreateOleAdviseHolder(&m_owner->m_oleAdviseHolder);
        if (FAILED(hr)) return hr;
    }
    return m_owner->m_oleAdviseHolder->Advise(pAdvSink, pdwConnection);
}

HRESULT OleEmbedding::OleObjectPart::Unadvise(DWORD dwConnection) {
    // Without a holder no connection was ever made, so no cookie can be valid.
    if (m_owner->m_oleAdviseHolder == nullptr) return OLE_E_NOCONNECTION;
    return m_owner->m_oleAdviseHolder->Unadvise(dwConnection);
}

HRESULT OleEmbedding::OleObjectPart::EnumAdvise(IEnumSTATDATA** ppenumAdvise) {
    if (ppenumAdvise == nullptr) return E_POINTER;
    *ppenumAdvise = nullptr;
    if (m_owner->m_oleAdviseHolder == nullptr) return E_FAIL;
    return m_owner->m_oleAdviseHolder->EnumAdvise(ppenumAdvise);
}

HRESULT OleEmbedding::OleObjectPart::GetMiscStatus(DWORD, DWORD* pdwStatus) {
    if (pdwStatus == nullptr) return E_POINTER;
    *pdwStatus = m_owner->GetMiscStatus();
    return S_OK;
}

HRESULT OleEmbedding::OleObjectPart::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// --- IOleControl -----------------------------------------------------------

HRESULT OleEmbedding::OleControlPart::GetControlInfo(CONTROLINFO* pCI) {
    if (pCI == nullptr) return E_POINTER;
    // The control has no mnemonics.
    pCI->hAccel = nullptr;
    pCI->cAccel = 0;
    pCI->dwFlags = 0;
    return S_OK;
}

HRESULT OleEmbedding::OleControlPart::OnMnemonic(MSG*) { return S_OK; }

HRESULT OleEmbedding::OleControlPart::OnAmbientPropertyChange(DISPID) {
    // Whichever ambient property changed, the whole window is invalidated so that the next paint
    // can pick up the new value.
    if (m_owner->m_window != nullptr) InvalidateRect(m_owner->m_window, nullptr, TRUE);
    return S_OK;
}

HRESULT OleEmbedding::OleControlPart::FreezeEvents(BOOL bFreeze) {
    // Freezes nest, so two freezes and one thaw leave the count at 1. A surplus thaw adds 0, which
    // keeps the count from going negative.
    m_owner->m_freezeCount += bFreeze ? 1 : (m_owner->m_freezeCount > 0 ? -1 : 0);
    return S_OK;
}

// --- ISpecifyPropertyPages -------------------------------------------------

HRESULT OleEmbedding::SpecifyPropertyPagesPart::GetPages(CAUUID* pPages) {
    // The array is allocated for the caller, who frees it with CoTaskMemFree. Two pages take 32
    // bytes, 16 for each GUID.
    if (pPages == nullptr) return E_POINTER;
    ULONG count = 0;
    const CLSID* ids = m_owner->GetPropPageIDs(count);
    // The result is made empty before the allocation and cElems is set only after the copy, so a
    // failure never leaves a count without an array behind it.
    pPages->cElems = 0;
    pPages->pElems = nullptr;
    if (count == 0) return S_OK;
    pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(count * sizeof(GUID)));
    if (pPages->pElems == nullptr) return E_OUTOFMEMORY;
    memcpy(pPages->pElems, ids, count * sizeof(GUID));
    pPages->cElems = count;
    return S_OK;
}

// --- IQuickActivate --------------------------------------------------------

namespace {

// Containers built with older headers pass a QACONTAINER without its last
// two fields (pOleControlSite, pServiceProvider): a record is taken when its
// size covers that older layout. The control reads only fields of the older
// layout (the client site, the advise sink and the event sink), none beyond
// what cbSize covers.
constexpr ULONG kOlderContainerSize = offsetof(QACONTAINER, pOleControlSite);
// Pins the computed offset to the real layout. In 32-bit code fourteen 4-byte fields precede
// pOleControlSite, giving 56; in 64-bit code the wider pointers and their alignment padding give
// 96.
static_assert(kOlderContainerSize == (sizeof(void*) == 4 ? 56 : 96),
              "the older QACONTAINER has 56 bytes in 32-bit and 96 in 64-bit containers");

}  // namespace

HRESULT OleEmbedding::QuickActivatePart::QuickActivate(QACONTAINER* pQaContainer,
                                                       QACONTROL* pQaControl) {
    if (pQaContainer == nullptr || pQaControl == nullptr) return E_POINTER;
    // The container's record may have the shorter layout, but QACONTROL must be complete because
    // fields throughout it are written below. In a 64-bit process a container size of 96 passes
    // and 88 is refused before anything changes.
    if (pQaContainer->cbSize < kOlderContainerSize || pQaControl->cbSize < sizeof(QACONTROL))
        return E_INVALIDARG;
    m_owner->SetClientSite(pQaContainer->pClientSite);
    if (pQaContainer->pAdviseSink != nullptr)
        m_owner->m_viewObject.SetAdvise(DVASPECT_CONTENT, 0, pQaContainer->pAdviseSink);
    // The container does not connect its event sink again: the control
    // connects it here. A sink that takes no events of the control leaves
    // the cookie 0, as does a container without one.
    pQaControl->dwEventCookie = 0;
    // The connection's result is not passed on: a refused sink does not fail the activation, and
    // the container recognises it by the cookie.
    if (pQaContainer->pUnkEventSink != nullptr)
        m_owner->ConnectEventSink(pQaContainer->pUnkEventSink, &pQaControl->dwEventCookie);
    // The control has no bindable properties: no property notification cookie.
    pQaControl->dwMiscStatus = m_owner->GetMiscStatus();
    pQaControl->dwViewStatus = 0;
    pQaControl->dwPropNotifyCookie = 0;
    pQaControl->dwPointerActivationPolicy = 0;
    return S_OK;
}

// Goes through the IOleObject part, so the same checks, modified flag and view notification apply
// as for SetExtent.
HRESULT OleEmbedding::QuickActivatePart::SetContentExtent(LPSIZEL pSizel) {
    return m_owner->m_oleObject.SetExtent(DVASPECT_CONTENT, pSizel);
}

HRESULT OleEmbedding::QuickActivatePart::GetContentExtent(LPSIZEL pSizel) {
    return m_owner->m_oleObject.GetExtent(DVASPECT_CONTENT, pSizel);
}
