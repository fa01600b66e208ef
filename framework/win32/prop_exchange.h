// SPDX-License-Identifier: MIT
// Property exchange: one abstraction through which a control loads, saves and
// resets its persisted properties, whatever the medium. The control's
// DoPropExchange names each property once; the exchange decides whether that
// reads it, writes it or sets its default.
//
// Media (the layouts in docs/persistence.md):
// - a record of a stream or of a storage's "Contents" stream
//   (ArchivePropExchange): the exchanged values in exchange order, each a
//   little-endian 32-bit value, without names;
// - the named set that version 1.0.0 of the control wrote to a stream
//   (PropertySet), read only;
// - a container's property bag (IPropertyBag), as named values;
// - a reset, which gives every property its default.
//
// Names the framework itself uses: "_Version" (the set's version, major in the
// high word and minor in the low word), "_ExtentX", "_ExtentY" (the control's
// extent in HIMETRIC units) and "_StockProps" (the mask of the persisted stock
// properties).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <ocidl.h>

#include <string>
#include <utility>
#include <vector>

// Reads a record from a stream exactly: first the bytes already taken from
// the stream to tell the record's form, then the stream itself, never a byte
// beyond what is asked for.
class RecordReader {
  public:
    RecordReader(IStream* stream, std::vector<unsigned char> taken)
        : m_stream(stream), m_taken(std::move(taken)) {}

    // S_OK when all size bytes were there; STG_E_READFAULT when the record
    // ends early, or the stream's own failure.
    HRESULT Read(void* buffer, ULONG size);

  private:
    IStream* m_stream;
    std::vector<unsigned char> m_taken;
    size_t m_next = 0;
};

// The named 32-bit values of a set that version 1.0.0 wrote.
//
// Stream form, little-endian: a DWORD count of entries, then for each entry a
// WORD count of UTF-16 characters, the name's characters (no terminator) and
// the LONG value.
class PropertySet {
  public:
    // The value of name, or false when the set holds no such property.
    bool Get(const wchar_t* name, LONG& value) const;
    void Set(const wchar_t* name, LONG value);

    // Reads a set of count entries, the count already read from the record.
    HRESULT ReadEntries(RecordReader& reader, DWORD count);

    // Bounds that a set read from a stream must keep: the control wrote only
    // a handful of short names.
    static constexpr DWORD kMaxEntries = 256;
    static constexpr WORD kMaxNameLength = 255;

  private:
    std::vector<std::pair<std::wstring, LONG>> m_entries;
};

class CPropExchange {
  public:
    virtual ~CPropExchange() = default;

    // True while properties are read into the control (loading or reset).
    bool IsLoading() const { return m_loading; }

    // Exchanges one property. Loading: *value receives the stored value, or
    // defaultValue when the medium holds none. Saving: *value is written.
    // False when the medium failed.
    virtual bool ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) = 0;

    // Exchanges the set's version, first of the set, under "_Version".
    // Loading: dwVersionLoaded receives the stored version, or
    // dwVersionDefault when the set carries none. Saving: writes
    // dwVersionDefault when bConvert is set, else dwVersionLoaded.
    bool ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, bool bConvert);

    // The version that ExchangeVersion loaded or wrote.
    DWORD GetVersion() const { return m_version; }

  protected:
    explicit CPropExchange(bool loading) : m_loading(loading), m_version(0) {}

  private:
    bool m_loading;
    DWORD m_version;
};

// Exchange of a long property: the framework's helper for DoPropExchange.
inline bool PX_Long(CPropExchange* pPX, const wchar_t* name, LONG& value, LONG defaultValue) {
    return pPX->ExchangeLong(name, &value, defaultValue);
}

// Exchange of an unsigned long property, stored as the same 32 bits.
inline bool PX_ULong(CPropExchange* pPX, const wchar_t* name, ULONG& value, ULONG defaultValue) {
    LONG bits = static_cast<LONG>(value);
    const bool ok = pPX->ExchangeLong(name, &bits, static_cast<LONG>(defaultValue));
    value = static_cast<ULONG>(bits);
    return ok;
}

// The record of a stream: the values in exchange order, without names.
// Saving collects the record's bytes; loading reads them from a record
// reader, and once the record ends early every further property takes its
// default and Status() holds the failure.
class ArchivePropExchange : public CPropExchange {
  public:
    // Saving.
    ArchivePropExchange() : CPropExchange(false), m_reader(nullptr) {}
    // Loading.
    explicit ArchivePropExchange(RecordReader& reader) : CPropExchange(true), m_reader(&reader) {}

    bool ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) override;

    // The first failure of the medium, or S_OK.
    HRESULT Status() const { return m_status; }
    // The record that saving wrote.
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

  private:
    RecordReader* m_reader;
    std::vector<unsigned char> m_bytes;
    HRESULT m_status = S_OK;
};

// Reads from a named set of version 1.0.0.
class PropertySetExchange : public CPropExchange {
  public:
    explicit PropertySetExchange(const PropertySet& set) : CPropExchange(true), m_set(set) {}
    bool ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) override;

  private:
    const PropertySet& m_set;
};

// Reads from or writes into a container's property bag, values as VT_I4.
class PropertyBagExchange : public CPropExchange {
  public:
    PropertyBagExchange(IPropertyBag* bag, IErrorLog* log, bool loading)
        : CPropExchange(loading), m_bag(bag), m_log(log) {}
    bool ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) override;

  private:
    IPropertyBag* m_bag;
    IErrorLog* m_log;
};

// Gives every property its default.
class ResetPropExchange : public CPropExchange {
  public:
    ResetPropExchange() : CPropExchange(true) {}
    bool ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) override;
};
