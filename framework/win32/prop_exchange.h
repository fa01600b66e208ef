// Property exchange: one abstraction through which a control loads, saves and
// resets its persisted properties, whatever the medium. The control's
// DoPropExchange names each property once; the exchange decides whether that
// reads it, writes it or sets its default.
//
// Media:
// - a property set (PropertySet), the named values in memory that a stream
//   or a storage's "Contents" stream holds in our binary form;
// - a container's property bag (IPropertyBag), as text-like named values;
// - a reset, which gives every property its default.
//
// Names the framework itself uses: "_Version" (the set's version, major in the
// high word and minor in the low word) and "_ExtentX", "_ExtentY" (the
// control's extent in HIMETRIC units).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <ocidl.h>

#include <string>
#include <utility>
#include <vector>

// Named 32-bit values in the order they were first written.
//
// Stream form, little-endian: a DWORD count of entries, then for each entry a
// WORD count of UTF-16 characters, the name's characters (no terminator) and
// the LONG value. An empty stream is an empty set.
class PropertySet {
  public:
    // The value of name, or false when the set holds no such property.
    bool Get(const wchar_t* name, LONG& value) const;
    void Set(const wchar_t* name, LONG value);
    size_t Count() const { return m_entries.size(); }
    const std::vector<std::pair<std::wstring, LONG>>& Entries() const { return m_entries; }

    HRESULT ReadFrom(IStream* stream);
    HRESULT WriteTo(IStream* stream) const;
    ULONG StreamSize() const;

    // Bounds that a set read from a stream must keep: the framework writes
    // only a handful of short names.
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

    // Exchanges the set's version under "_Version". Loading: dwVersionLoaded
    // receives the stored version, or dwVersionDefault when the set carries
    // none. Saving: writes dwVersionDefault when bConvert is set, else
    // dwVersionLoaded.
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

// Reads from or writes into a property set.
class PropertySetExchange : public CPropExchange {
  public:
    PropertySetExchange(PropertySet& set, bool loading) : CPropExchange(loading), m_set(set) {}
    bool ExchangeLong(const wchar_t* name, LONG* value, LONG defaultValue) override;

  private:
    PropertySet& m_set;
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
