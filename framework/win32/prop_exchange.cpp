// SPDX-License-Identifier: MIT
#include "framework/win32/prop_exchange.h"

#include <oleauto.h>

#include <cstring>

namespace {

// Media that store values by name look the version up under this; an archive record ignores it and
// finds the version by position alone.
const wchar_t kVersionName[] = L"_Version";

}  // namespace

// --- RecordReader ----------------------------------------------------------

HRESULT RecordReader::Read(void* buffer, ULONG size) {
    auto* out = static_cast<unsigned char*>(buffer);
    // The smaller of size and the unread taken bytes. With 4 of them left, a 2-byte read leaves 2,
    // and a following 6-byte read takes those 2 and then 4 from the stream. m_next never passes
    // m_taken.size(), so the subtraction cannot wrap.
    const size_t fromTaken = size < m_taken.size() - m_next ? size : m_taken.size() - m_next;
    std::memcpy(out, m_taken.data() + m_next, fromTaken);
    m_next += fromTaken;
    const ULONG rest = size - static_cast<ULONG>(fromTaken);
    if (rest == 0) return S_OK;
    // A reader without a stream serves only the bytes it was given, so running out of them is the
    // end of the record.
    if (m_stream == nullptr) return STG_E_READFAULT;
    ULONG got = 0;
    const HRESULT hr = m_stream->Read(out + fromTaken, rest, &got);
    if (FAILED(hr)) return hr;
    // A stream may report success for a short read, so the count decides whether the record was
    // complete.
    return got == rest ? S_OK : STG_E_READFAULT;
}

// --- PropertySet -----------------------------------------------------------

bool PropertySet::Get(const wchar_t* name, LONG& value) const {
    for (const auto& entry : m_entries) {
        if (entry.first == name) {
            value = entry.second;
            return true;
        }
    }
    return false;
}

// A name already present keeps its place and takes the new value, so the last of several
// duplicates in a stream wins.
void PropertySet::Set(const wchar_t* name, LONG value) {
    for (auto& entry : m_entries) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_entries.emplace_back(name, value);
}

HRESULT PropertySet::ReadEntries(RecordReader& reader, DWORD count) {
    // After a failure the set holds the entries read so far, so a caller must check the result
    // before using it.
    m_entries.clear();
    if (count > kMaxEntries) return STG_E_READFAULT;
    HRESULT hr = S_OK;
    for (DWORD i = 0; i < count; ++i) {
        WORD length = 0;
        if (FAILED(hr = reader.Read(&length, sizeof length))) return hr;
        // Checked before the name is allocated: no entry can ask for more than 255 characters.
        if (length == 0 || length > kMaxNameLength) return STG_E_READFAULT;
        std::wstring name(length, L'\0');
        if (FAILED(hr = reader.Read(&name[0], length * sizeof(wchar_t)))) return hr;
        LONG value = 0;
        if (FAILED(hr = reader.Read(&value, sizeof value))) return hr;
        Set(name.c_str(), value);
    }
    return S_OK;
}

// --- CPropExchange ---------------------------------------------------------

bool CPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, bool bConvert) {
    // With bConvert set, saving a set loaded as 0x00010000 with default 0x00020000 writes
    // 0x00020000; without it, 0x00010000 is written again.
    LONG version = static_cast<LONG>(IsLoading() ? dwVersionDefault
                                     : bConvert  ? dwVersionDefault
                                                 : dwVersionLoaded);
    const bool ok = ExchangeLong(kVersionName, &version, static_cast<LONG>(dwVersionDefault));
    // Saving leaves the caller's variable alone even when it converts; GetVersion() then tells
    // what was written.
    if (IsLoading()) dwVersionLoaded = static_cast<DWORD>(version);
    m_version = static_cast<DWORD>(version);
    return ok;
}

bool ArchivePropExchange::ExchangeLong(const wchar_t*, LONG* value, LONG defaultValue) {
    unsigned char bytes[4];
    if (IsLoading()) {
        *value = defaultValue;
        // Values have no names, so after a failure nothing more is read: a later value could come
        // from the wrong position.
        if (FAILED(m_status)) return false;
        m_status = m_reader->Read(bytes, sizeof bytes);
        if (FAILED(m_status)) return false;
        // Bytes 10 27 00 00 (hex) give 0x2710, which is 10000. Each byte is widened to DWORD
        // first, so the shift by 24 stays unsigned.
        const DWORD bits = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
                           static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
        *value = static_cast<LONG>(bits);
        return true;
    }
    const DWORD bits = static_cast<DWORD>(*value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof bytes);
    return true;
}

bool PropertySetExchange::ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) {
    if (!m_set.Get(name, *value)) *value = defaultValue;
    return true;
}

bool PropertyBagExchange::ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) {
    VARIANT v;
    VariantInit(&v);
    if (IsLoading()) {
        // The type set here tells the bag which type is wanted, yet it may still return another.
        V_VT(&v) = VT_I4;
        // A bag without the property, or with a value that is no number,
        // leaves the default: containers write sets of other versions too.
        *value = defaultValue;
        // The conversion works in place: a bag that returns the text "120" yields 120.
        if (SUCCEEDED(m_bag->Read(name, &v, m_log)) &&
            SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4)))
            *value = V_I4(&v);
        // Frees a string or object that the bag returned and the conversion could not replace.
        VariantClear(&v);
        return true;
    }
    V_VT(&v) = VT_I4;
    V_I4(&v) = *value;
    return SUCCEEDED(m_bag->Write(name, &v));
}

// A reset counts as loading, so code in DoPropExchange that depends on IsLoading() runs for it
// too.
bool ResetPropExchange::ExchangeLong(const wchar_t*, LONG* value, LONG defaultValue) {
    *value = defaultValue;
    return true;
}
