// OleEmbedding: IPersistStreamInit, IPersistStorage and IPersistPropertyBag.
// Each medium runs the control's one DoPropExchange: a stream and a storage's
// "Contents" stream through a property set, a property bag directly.
#include "framework/win32/ole_embedding.h"

namespace {

const wchar_t kContentsStream[] = L"Contents";

}  // namespace

void OleEmbedding::DoPropExchange(CPropExchange* pPX) {
    PX_Long(pPX, L"_ExtentX", m_extent.cx, kDefaultExtentX);
    PX_Long(pPX, L"_ExtentY", m_extent.cy, kDefaultExtentY);
    // A stored extent that no container could use gives way to the default.
    if (pPX->IsLoading() && (m_extent.cx <= 0 || m_extent.cy <= 0))
        m_extent = {kDefaultExtentX, kDefaultExtentY};
}

void OleEmbedding::OnResetState() {
    ResetPropExchange reset;
    DoPropExchange(&reset);
}

HRESULT OleEmbedding::InitNewState() {
    OnResetState();
    m_modified = false;
    SendViewChange();
    return S_OK;
}

void OleEmbedding::LoadExchange(CPropExchange* exchange) {
    // Properties absent from the medium keep their defaults.
    OnResetState();
    DoPropExchange(exchange);
    m_modified = false;
    SendViewChange();
}

HRESULT OleEmbedding::LoadFromStream(IStream* stream) {
    PropertySet set;
    const HRESULT hr = set.ReadFrom(stream);
    if (FAILED(hr)) return hr;
    PropertySetExchange exchange(set, true);
    LoadExchange(&exchange);
    return S_OK;
}

HRESULT OleEmbedding::SaveToStream(IStream* stream, BOOL clearDirty) {
    if (stream == nullptr) return E_POINTER;
    PropertySet set;
    PropertySetExchange exchange(set, false);
    DoPropExchange(&exchange);
    const HRESULT hr = set.WriteTo(stream);
    if (SUCCEEDED(hr) && clearDirty) m_modified = false;
    return hr;
}

// --- IPersistStreamInit ----------------------------------------------------

HRESULT OleEmbedding::PersistStreamInitPart::GetClassID(CLSID* pClassID) {
    if (pClassID == nullptr) return E_POINTER;
    return m_owner->GetClassID(pClassID);
}

HRESULT OleEmbedding::PersistStreamInitPart::IsDirty() {
    return m_owner->m_modified ? S_OK : S_FALSE;
}

HRESULT OleEmbedding::PersistStreamInitPart::Load(LPSTREAM pStm) {
    return m_owner->LoadFromStream(pStm);
}

HRESULT OleEmbedding::PersistStreamInitPart::Save(LPSTREAM pStm, BOOL fClearDirty) {
    return m_owner->SaveToStream(pStm, fClearDirty);
}

HRESULT OleEmbedding::PersistStreamInitPart::GetSizeMax(ULARGE_INTEGER* pCbSize) {
    if (pCbSize == nullptr) return E_POINTER;
    PropertySet set;
    PropertySetExchange exchange(set, false);
    m_owner->DoPropExchange(&exchange);
    pCbSize->QuadPart = set.StreamSize();
    return S_OK;
}

HRESULT OleEmbedding::PersistStreamInitPart::InitNew() { return m_owner->InitNewState(); }

// --- IPersistStorage -------------------------------------------------------

HRESULT OleEmbedding::PersistStoragePart::GetClassID(CLSID* pClassID) {
    if (pClassID == nullptr) return E_POINTER;
    return m_owner->GetClassID(pClassID);
}

HRESULT OleEmbedding::PersistStoragePart::IsDirty() { return m_owner->m_modified ? S_OK : S_FALSE; }

HRESULT OleEmbedding::PersistStoragePart::InitNew(IStorage*) { return m_owner->InitNewState(); }

HRESULT OleEmbedding::PersistStoragePart::Load(IStorage* pStg) {
    if (pStg == nullptr) return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr =
        pStg->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) return hr;
    hr = m_owner->LoadFromStream(stream);
    stream->Release();
    return hr;
}

HRESULT OleEmbedding::PersistStoragePart::Save(IStorage* pStgSave, BOOL) {
    if (pStgSave == nullptr) return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr = pStgSave->CreateStream(
        kContentsStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    hr = m_owner->SaveToStream(stream, TRUE);
    stream->Release();
    if (SUCCEEDED(hr)) {
        CLSID clsid;
        if (SUCCEEDED(m_owner->GetClassID(&clsid))) WriteClassStg(pStgSave, clsid);
    }
    return hr;
}

// The control keeps no storage open between calls.
HRESULT OleEmbedding::PersistStoragePart::SaveCompleted(IStorage*) { return S_OK; }

HRESULT OleEmbedding::PersistStoragePart::HandsOffStorage() { return S_OK; }

// --- IPersistPropertyBag ---------------------------------------------------

HRESULT OleEmbedding::PersistPropertyBagPart::GetClassID(CLSID* pClassID) {
    if (pClassID == nullptr) return E_POINTER;
    return m_owner->GetClassID(pClassID);
}

HRESULT OleEmbedding::PersistPropertyBagPart::InitNew() { return m_owner->InitNewState(); }

HRESULT OleEmbedding::PersistPropertyBagPart::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
    if (pPropBag == nullptr) return E_POINTER;
    PropertyBagExchange exchange(pPropBag, pErrorLog, true);
    m_owner->LoadExchange(&exchange);
    return S_OK;
}

HRESULT OleEmbedding::PersistPropertyBagPart::Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL) {
    if (pPropBag == nullptr) return E_POINTER;
    PropertyBagExchange exchange(pPropBag, nullptr, false);
    // Every property is written, whether fSaveAllProperties asks for all or
    // only for those that differ from their defaults: the set is tiny.
    m_owner->DoPropExchange(&exchange);
    if (fClearDirty) m_owner->m_modified = false;
    return S_OK;
}
