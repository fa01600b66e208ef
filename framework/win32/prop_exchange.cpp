#include "framework/win32/prop_exchange.h"

#include <oleauto.h>

#include <cstring>

namespace {

const wchar_t kVersionName[] = L"_Version";

HRESULT ReadExact(IStream* stream, void* buffer, ULONG size) {
    ULONG got = 0;
    const HRESULT hr = stream->Read(buffer, size, &got);
    if (FAILED(hr)) return hr;
    return got == size ? S_OK : STG_E_READFAULT;
}

HRESULT WriteExact(IStream* stream, const void* buffer, ULONG size) {
    ULONG put = 0;
    const HRESULT hr = stream->Write(buffer, size, &put);
    if (FAILED(hr)) return hr;
    return put == size ? S_OK : STG_E_WRITEFAULT;
}

}  // namespace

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

void PropertySet::Set(const wchar_t* name, LONG value) {
    for (auto& entry : m_entries) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_entries.emplace_back(name, value);
}

HRESULT PropertySet::ReadFrom(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    m_entries.clear();
    DWORD count = 0;
    ULONG got = 0;
    HRESULT hr = stream->Read(&count, sizeof count, &got);
    if (FAILED(hr)) return hr;
    if (got == 0) return S_OK;  // an empty stream: an empty set
    if (got != sizeof count || count > kMaxEntries) return STG_E_READFAULT;
    for (DWORD i = 0; i < count; ++i) {
        WORD length = 0;
        if (FAILED(hr = ReadExact(stream, &length, sizeof length))) return hr;
        if (length == 0 || length > kMaxNameLength) return STG_E_READFAULT;
        std::wstring name(length, L'\0');
        if (FAILED(hr = ReadExact(stream, &name[0], length * sizeof(wchar_t)))) return hr;
        LONG value = 0;
        if (FAILED(hr = ReadExact(stream, &value, sizeof value))) return hr;
        Set(name.c_str(), value);
    }
    return S_OK;
}

HRESULT PropertySet::WriteTo(IStream* stream) const {
    if (stream == nullptr) return E_POINTER;
    const DWORD count = static_cast<DWORD>(m_entries.size());
    HRESULT hr = WriteExact(stream, &count, sizeof count);
    for (const auto& entry : m_entries) {
        if (FAILED(hr)) break;
        const WORD length = static_cast<WORD>(entry.first.size());
        if (SUCCEEDED(hr = WriteExact(stream, &length, sizeof length)) &&
            SUCCEEDED(hr = WriteExact(stream, entry.first.data(), length * sizeof(wchar_t))))
            hr = WriteExact(stream, &entry.second, sizeof entry.second);
    }
    return hr;
}

ULONG PropertySet::StreamSize() const {
    ULONG size = sizeof(DWORD);
    for (const auto& entry : m_entries)
        size +=
            sizeof(WORD) + static_cast<ULONG>(entry.first.size() * sizeof(wchar_t)) + sizeof(LONG);
    return size;
}

// --- CPropExchange ---------------------------------------------------------

bool CPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, bool bConvert) {
    LONG version = static_cast<LONG>(IsLoading() ? dwVersionDefault
                                     : bConvert  ? dwVersionDefault
                                                 : dwVersionLoaded);
    const bool ok = ExchangeLong(kVersionName, &version, static_cast<LONG>(dwVersionDefault));
    if (IsLoading()) dwVersionLoaded = static_cast<DWORD>(version);
    m_version = static_cast<DWORD>(version);
    return ok;
}

bool PropertySetExchange::ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) {
    if (IsLoading()) {
        if (!m_set.Get(name, *value)) *value = defaultValue;
    } else {
        m_set.Set(name, *value);
    }
    return true;
}

bool PropertyBagExchange::ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) {
    VARIANT v;
    VariantInit(&v);
    if (IsLoading()) {
        V_VT(&v) = VT_I4;
        // A bag without the property, or with a value that is no number,
        // leaves the default: containers write sets of other versions too.
        *value = defaultValue;
        if (SUCCEEDED(m_bag->Read(name, &v, m_log)) &&
            SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4)))
            *value = V_I4(&v);
        VariantClear(&v);
        return true;
    }
    V_VT(&v) = VT_I4;
    V_I4(&v) = *value;
    return SUCCEEDED(m_bag->Write(name, &v));
}

bool ResetPropExchange::ExchangeLong(const wchar_t*, LONG* value, LONG defaultValue) {
    *value = defaultValue;
    return true;
}
