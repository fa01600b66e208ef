// OleEmbedding: IPersistStreamInit, IPersistStorage and IPersistPropertyBag.
// Each medium runs the control's one DoPropExchange: a stream and a storage's
// "Contents" stream through a property set, a property bag directly.
#include "framework/win32/ole_embedding.h"

namespace {

const wchar_t kContentsStream[] = L"Contents";

}  // namespace

void OleEmbedding::DoPropExchange(CPropExchange* pPX) {
    PX_Long(pPX, L"_ExtentX", m_sizeExtent.cx, kDefaultExtentX);
    PX_Long(pPX, L"_ExtentY", m_sizeExtent.cy, kDefaultExtentY);
    // A stored extent that no container could use gives way to the default.
    if (pPX->IsLoading() && (m_sizeExtent.cx <= 0 || m_sizeExtent.cy <= 0))
        m_sizeExtent = {kDefaultExtentX, kDefaultExtentY};
}

void OleEmbedding::OnResetState() {
    ResetPropExchange reset;
    DoPropExchange(&reset);
}

HRESULT OleEmbedding::InitNewState() {
    OnResetState();
    m_bModified = false;
    SendViewChange();
    return S_OK;
}

void OleEmbedding::LoadExchange(CPropExchange* pPX) {
    // Properties absent from the medium keep their defaults.
    OnResetState();
    DoPropExchange(pPX);
    m_bModified = false;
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

HRESULT OleEmbedding::SaveToStream(IStream* stream, BOOL fClearDirty) {
    if (stream == nullptr) return E_POINTER;
    PropertySet set;
    PropertySetExchange exchange(set, false);
    DoPropExchange(&exchange);
    const HRESULT hr = set.WriteTo(stream);
    if (SUCCEEDED(hr) && fClearDirty) m_bModified = false;
    return hr;
}

// --- IPersistStreamInit ----------------------------------------------------

HRESULT OleEmbedding::PersistStreamInitPart::GetClassID(CLSID* pClassID) {
    if (pClassID == nullptr) return E_POINTER;
    return m_pOwner->GetClassID(pClassID);
}

HRESULT OleEmbedding::PersistStreamInitPart::IsDirty() {
    return m_pOwner->m_bModified ? S_OK : S_FALSE;
}

HRESULT OleEmbedding::PersistStreamInitPart::Load(LPSTREAM pStm) {
    return m_pOwner->LoadFromStream(pStm);
}

HRESULT OleEmbedding::PersistStreamInitPart::Save(LPSTREAM pStm, BOOL fClearDirty) {
    return m_pOwner->SaveToStream(pStm, fClearDirty);
}

HRESULT OleEmbedding::PersistStreamInitPart::GetSizeMax(ULARGE_INTEGER* pCbSize) {
    if (pCbSize == nullptr) return E_POINTER;
    PropertySet set;
    PropertySetExchange exchange(set, false);
    m_pOwner->DoPropExchange(&exchange);
    pCbSize->QuadPart = set.StreamSize();
    return S_OK;
}

HRESULT OleEmbedding::PersistStreamInitPart::InitNew() { return m_pOwner->InitNewState(); }

// --- IPersistStorage -------------------------------------------------------

HRESULT OleEmbedding::PersistStoragePart::GetClassID(CLSID* pClassID) {
    if (pClassID == nullptr) return E_POINTER;
    return m_pOwner->GetClassID(pClassID);
}

HRESULT OleEmbedding::PersistStoragePart::IsDirty() {
    return m_pOwner->m_bModified ? S_OK : S_FALSE;
}

HRESULT OleEmbedding::PersistStoragePart::InitNew(IStorage*) { return m_pOwner->InitNewState(); }

HRESULT OleEmbedding::PersistStoragePart::Load(IStorage* pStg) {
    if (pStg == nullptr) return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr =
        pStg->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) return hr;
    hr = m_pOwner->LoadFromStream(stream);
    stream->Release();
    return hr;
}

HRESULT OleEmbedding::PersistStoragePart::Save(IStorage* pStgSave, BOOL) {
    if (pStgSave == nullptr) return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr = pStgSave->CreateStream(
        kContentsStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    hr = m_pOwner->SaveToStream(stream, TRUE);
    stream->Release();
    if (SUCCEEDED(hr)) {
        CLSID clsid;
        if (SUCCEEDED(m_pOwner->GetClassID(&clsid))) WriteClassStg(pStgSave, clsid);
    }
    return hr;
}

// The control keeps no storage open between calls.
HRESULT OleEmbedding::PersistStoragePart::SaveCompleted(IStorage*) { return S_OK; }

HRESULT OleEmbedding::PersistStoragePart::HandsOffStorage() { return S_OK; }

// --- IPersistPropertyBag ---------------------------------------------------

HRESULT OleEmbedding::PersistPropertyBagPart::GetClassID(CLSID* pClassID) {
    if (pClassID == nullptr) return E_POINTER;
    return m_pOwner->GetClassID(pClassID);
}

HRESULT OleEmbedding::PersistPropertyBagPart::InitNew() { return m_pOwner->InitNewState(); }

HRESULT OleEmbedding::PersistPropertyBagPart::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
    if (pPropBag == nullptr) return E_POINTER;
    PropertyBagExchange exchange(pPropBag, pErrorLog, true);
    m_pOwner->LoadExchange(&exchange);
    return S_OK;
}

HRESULT OleEmbedding::PersistPropertyBagPart::Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL) {
    if (pPropBag == nullptr) return E_POINTER;
    PropertyBagExchange exchange(pPropBag, nullptr, false);
    // Every property is written, whether fSaveAllProperties asks for all or
    // only for those that differ from their defaults: the set is tiny.
    m_pOwner->DoPropExchange(&exchange);
    if (fClearDirty) m_pOwner->m_bModified = false;
    return S_OK;
}
