// SPDX-License-Identifier: MIT
// OleEmbedding: IPersistStreamInit, IPersistStorage and IPersistPropertyBag.
// Each medium runs the control's one DoPropExchange: a stream and a storage's
// "Contents" stream hold the record of an archive exchange, a property bag
// the named values. docs/persistence.md gives the layouts.
#include "framework/win32/ole_embedding.h"

namespace {

const wchar_t kContentsStream[] = L"Contents";

// The bytes that tell a stream's two forms apart: the record's version and
// the low and high word of its extent's width, or the count of a named set
// and its first entry's name length and first character.
constexpr ULONG kHeadSize = 8;

DWORD DwordAt(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<DWORD>(bytes[at]) | static_cast<DWORD>(bytes[at + 1]) << 8 |
           static_cast<DWORD>(bytes[at + 2]) << 16 | static_cast<DWORD>(bytes[at + 3]) << 24;
}

// True when the stream's first bytes start a named set of version 1.0.0:
// a count of at most kMaxEntries, then the first name's length (1 to
// kMaxNameLength) and a character that is not 0; a count of 0 only when
// nothing follows it. A record of a version from 0.0 to 0.256 whose width is
// such a pair of words (65536 HIMETRIC or more) reads as a named set too.
bool IsNamedSet(const std::vector<unsigned char>& head, DWORD& count) {
    if (head.size() < sizeof(DWORD)) return false;
    count = DwordAt(head, 0);
    if (count == 0) return head.size() == sizeof(DWORD);
    if (count > PropertySet::kMaxEntries || head.size() < kHeadSize) return false;
    const DWORD entry = DwordAt(head, 4);
    const DWORD length = entry & 0xFFFF;
    return length >= 1 && length <= PropertySet::kMaxNameLength && (entry >> 16) != 0;
}

HRESULT WriteRecord(IStream* stream, const std::vector<unsigned char>& record) {
    ULONG put = 0;
    const HRESULT hr = stream->Write(record.data(), static_cast<ULONG>(record.size()), &put);
    if (FAILED(hr)) return hr;
    return put == record.size() ? S_OK : STG_E_WRITEFAULT;
}

}  // namespace

void OleEmbedding::DoPropExchange(CPropExchange* pPX) {
    ExchangeExtent(pPX);
    ExchangeStockProps(pPX);
}

void OleEmbedding::ExchangeExtent(CPropExchange* pPX) {
    PX_Long(pPX, L"_ExtentX", m_extent.cx, kDefaultExtentX);
    PX_Long(pPX, L"_ExtentY", m_extent.cy, kDefaultExtentY);
    // A stored extent that no container could use gives way to the default.
    if (pPX->IsLoading() && (m_extent.cx <= 0 || m_extent.cy <= 0))
        m_extent = {kDefaultExtentX, kDefaultExtentY};
}

void OleEmbedding::ExchangeStockProps(CPropExchange* pPX) {
    // The control persists no stock property: its mask is 0, and a stored
    // mask names nothing that could be restored.
    ULONG mask = 0;
    PX_ULong(pPX, L"_StockProps", mask, 0);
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
    if (stream == nullptr) return E_POINTER;
    std::vector<unsigned char> head(kHeadSize);
    ULONG got = 0;
    const HRESULT hr = stream->Read(head.data(), kHeadSize, &got);
    if (FAILED(hr)) return hr;
    head.resize(got);
    // An empty stream holds nothing: every property takes its default.
    if (head.empty()) return InitNewState();
    DWORD count = 0;
    if (IsNamedSet(head, count)) {
        RecordReader reader(stream, std::vector<unsigned char>(head.begin() + 4, head.end()));
        PropertySet set;
        const HRESULT read = set.ReadEntries(reader, count);
        if (FAILED(read)) return read;
        PropertySetExchange exchange(set);
        LoadExchange(&exchange);
        return S_OK;
    }
    // A record that ends early is refused and the control keeps the
    // properties it had: they are saved first and restored from there.
    ArchivePropExchange before;
    DoPropExchange(&before);
    RecordReader reader(stream, std::move(head));
    ArchivePropExchange exchange(reader);
    OnResetState();
    DoPropExchange(&exchange);
    if (FAILED(exchange.Status())) {
        RecordReader saved(nullptr, before.Bytes());
        ArchivePropExchange restore(saved);
        DoPropExchange(&restore);
        return exchange.Status();
    }
    m_modified = false;
    SendViewChange();
    return S_OK;
}

HRESULT OleEmbedding::SaveToStream(IStream* stream, BOOL clearDirty) {
    if (stream == nullptr) return E_POINTER;
    ArchivePropExchange exchange;
    DoPropExchange(&exchange);
    const HRESULT hr = WriteRecord(stream, exchange.Bytes());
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
    ArchivePropExchange exchange;
    m_owner->DoPropExchange(&exchange);
    pCbSize->QuadPart = exchange.Bytes().size();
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
