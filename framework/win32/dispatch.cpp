// SPDX-License-Identifier: MIT
#include "framework/win32/dispatch.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

// Method and parameter names are ASCII; matching folds ASCII case only, the
// same in every locale.
bool SameName(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        wchar_t ca = *a, cb = *b;
        if (ca >= L'A' && ca <= L'Z') ca = static_cast<wchar_t>(ca - L'A' + L'a');
        if (cb >= L'A' && cb <= L'Z') cb = static_cast<wchar_t>(cb - L'A' + L'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// Overwrites text where it lies. SecureZeroMemory writes through a volatile
// pointer, so the compiler keeps the writes although the memory is freed
// right after.
void Wipe(void* text, std::size_t bytes) {
    if (text != nullptr && bytes != 0) SecureZeroMemory(text, bytes);
}

// Owns a variant for the length of a conversion; a string it holds is wiped
// before it is freed when the variant may hold a caller's secret.
class ScopedVariant {
  public:
    ScopedVariant() { VariantInit(&m_value); }
    ~ScopedVariant() {
        if (m_wipe && V_VT(&m_value) == VT_BSTR)
            Wipe(V_BSTR(&m_value), SysStringByteLen(V_BSTR(&m_value)));
        VariantClear(&m_value);
    }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT& get() { return m_value; }
    void WipeOnClear() { m_wipe = true; }

  private:
    VARIANT m_value;
    bool m_wipe = false;
};

void ReportException(EXCEPINFO* excepInfo, SCODE scode) {
    if (excepInfo == nullptr) return;
    std::memset(excepInfo, 0, sizeof *excepInfo);
    excepInfo->scode = scode;
}

}  // namespace

const DispatchEntry* DispatchMap::FindDispid(DISPID dispid) const {
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].dispid == dispid) return &entries[i];
    return nullptr;
}

const DispatchEntry* DispatchMap::FindName(const wchar_t* name) const {
    for (std::size_t i = 0; i < count; ++i)
        if (SameName(entries[i].name, name)) return &entries[i];
    return nullptr;
}

HRESULT DispatchGetIDsOfNames(const DispatchMap& map, LPOLESTR* names, UINT count, DISPID* ids) {
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_POINTER;
    HRESULT hr = S_OK;
    const DispatchEntry* entry = names[0] ? map.FindName(names[0]) : nullptr;
    ids[0] = entry ? entry->dispid : DISPID_UNKNOWN;
    if (entry == nullptr) hr = DISP_E_UNKNOWNNAME;
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        if (entry != nullptr && names[i] != nullptr)
            for (unsigned p = 0; p < entry->paramCount; ++p)
                if (SameName(entry->paramNames[p], names[i])) ids[i] = static_cast<DISPID>(p);
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispatchInvoke(const DispatchMap& map, COleControl& object, DISPID dispid, WORD flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
    const DispatchEntry* entry = map.FindDispid(dispid);
    // The interface has methods only: a property get or put alone finds nothing.
    if (entry == nullptr || (flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    if (params == nullptr) return E_POINTER;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs != entry->paramCount) return DISP_E_BADPARAMCOUNT;
    if (params->cArgs != 0 && params->rgvarg == nullptr) return E_POINTER;
    if (result != nullptr) VariantInit(result);
    const DispatchCall call{params, result, argErr};
    try {
        return entry->invoke(object, call);
    } catch (const std::bad_alloc&) {
        // A string that could not be allocated ends the call; the method's
        // own result is lost.
        ReportException(excepInfo, E_OUTOFMEMORY);
    } catch (...) {
        ReportException(excepInfo, E_UNEXPECTED);
    }
    if (result != nullptr) VariantClear(result);
    return DISP_E_EXCEPTION;
}

VARIANTARG* DispatchReferent(VARIANTARG* arg) {
    if (arg == nullptr) return nullptr;
    // A script's variable arrives as a reference to a variant; that one level
    // is followed, never a chain, which may run in a circle.
    if (V_VT(arg) == (VT_BYREF | VT_VARIANT)) {
        arg = V_VARIANTREF(arg);
        if (arg == nullptr || V_VT(arg) == (VT_BYREF | VT_VARIANT)) return nullptr;
    }
    // A reference to nothing is refused here, before anything reads through it.
    if ((V_VT(arg) & VT_BYREF) != 0 && V_BYREF(arg) == nullptr) return nullptr;
    return arg;
}

HRESULT DispatchCoerce(VARIANTARG& arg, VARTYPE vt, VARIANT& out) {
    VariantInit(&out);
    VARIANTARG* source = DispatchReferent(&arg);
    if (source == nullptr) return DISP_E_TYPEMISMATCH;
    ScopedVariant plain;
    HRESULT hr = VariantCopyInd(&plain.get(), source);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    hr = VariantChangeType(&out, &plain.get(), 0, vt);
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    // An overflow says more than a type mismatch and is passed on as it is.
    if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    return S_OK;
}

namespace {

// The number an argument holds, converted to a double first whatever its
// type, so that one set of rules judges it in both widths.
HRESULT DispatchNumber(VARIANTARG& arg, double& out) {
    VARIANT converted;
    const HRESULT hr = DispatchCoerce(arg, VT_R8, converted);
    if (FAILED(hr)) return hr;
    out = V_R8(&converted);
    // NaN and the infinities are no number a parameter can take; oleaut32
    // turns them into a different short in each width.
    return std::isfinite(out) ? S_OK : DISP_E_OVERFLOW;
}

HRESULT DispatchShort(double number, short& out) {
    // Rounds as VB's CInt does: to the nearest whole number, a half to the
    // even one. nearbyint rounds so in the default rounding mode.
    const double whole = std::nearbyint(number);
    if (!(whole >= -32768.0 && whole <= 32767.0)) return DISP_E_OVERFLOW;
    out = static_cast<short>(whole);
    return S_OK;
}

}  // namespace

bool DispatchNarrow(BSTR text, std::string& out) {
    // An odd number of bytes (a byte string, as a script's ChrB makes one)
    // ends in half a character.
    if ((SysStringByteLen(text) & 1u) != 0) return false;
    const int len = static_cast<int>(SysStringLen(text));
    if (len == 0) return true;
    if (std::wmemchr(text, L'\0', static_cast<std::size_t>(len)) != nullptr) return false;
    // With WC_NO_BEST_FIT_CHARS a character without its own equivalent in
    // the code page becomes the default character, never a look-alike (a
    // full-width digit never becomes an ASCII digit), and usedDefault tells.
    // A UTF-8 code page has every character and takes no default character:
    // there only a lone surrogate fails, through WC_ERR_INVALID_CHARS.
    const UINT codePage = GetACP();
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const usedDefaultFlag = utf8 ? nullptr : &usedDefault;
    const int bytes =
        WideCharToMultiByte(codePage, flags, text, len, nullptr, 0, nullptr, usedDefaultFlag);
    if (bytes <= 0 || usedDefault) return false;
    // Sized once: a string that grows would leave copies of the text behind.
    out.resize(static_cast<std::size_t>(bytes));
    const int written =
        WideCharToMultiByte(codePage, flags, text, len, &out[0], bytes, nullptr, usedDefaultFlag);
    if (written == bytes && !usedDefault) return true;
    Wipe(&out[0], out.size());
    out.clear();
    return false;
}

HRESULT DispatchArg<short>::Load(VARIANTARG& arg) {
    double number = 0;
    const HRESULT hr = DispatchNumber(arg, number);
    return SUCCEEDED(hr) ? DispatchShort(number, value) : hr;
}

HRESULT DispatchArg<BOOL>::Load(VARIANTARG& arg) {
    const VARIANTARG* source = DispatchReferent(&arg);
    if (source == nullptr) return DISP_E_TYPEMISMATCH;
    // A string ("True", "0") converts as the caller's locale reads it; every
    // other value is a number, true when it is not 0.
    if ((V_VT(source) & ~VT_BYREF) == VT_BSTR) {
        VARIANT converted;
        const HRESULT hr = DispatchCoerce(arg, VT_BOOL, converted);
        if (SUCCEEDED(hr)) value = V_BOOL(&converted) != VARIANT_FALSE ? TRUE : FALSE;
        return hr;
    }
    double number = 0;
    const HRESULT hr = DispatchNumber(arg, number);
    if (SUCCEEDED(hr)) value = number != 0 ? TRUE : FALSE;
    return hr;
}

DispatchArg<const char*>::~DispatchArg() {
    if (!text.empty()) Wipe(&text[0], text.size());
}

HRESULT DispatchArg<const char*>::Load(VARIANTARG& arg) {
    VARIANTARG* source = DispatchReferent(&arg);
    if (source == nullptr) return DISP_E_TYPEMISMATCH;
    // The caller's string is read where it lies: no copy of it is made.
    if (V_VT(source) == VT_BSTR) {
        exact = DispatchNarrow(V_BSTR(source), text);
        return S_OK;
    }
    if (V_VT(source) == (VT_BYREF | VT_BSTR)) {
        if (V_BSTRREF(source) == nullptr) return DISP_E_TYPEMISMATCH;
        exact = DispatchNarrow(*V_BSTRREF(source), text);
        return S_OK;
    }
    // Another type (a number, say) becomes a string of the call's own.
    ScopedVariant converted;
    converted.WipeOnClear();
    const HRESULT hr = DispatchCoerce(arg, VT_BSTR, converted.get());
    if (SUCCEEDED(hr)) exact = DispatchNarrow(V_BSTR(&converted.get()), text);
    return hr;
}

HRESULT DispatchArg<BSTR*>::Load(VARIANTARG& arg) {
    if (V_VT(&arg) == (VT_BYREF | VT_BSTR)) {
        if (V_BSTRREF(&arg) == nullptr) return DISP_E_TYPEMISMATCH;
        target = V_BSTRREF(&arg);
        return S_OK;
    }
    if (V_VT(&arg) == (VT_BYREF | VT_VARIANT)) {
        VARIANT* variant = DispatchReferent(&arg);
        if (variant == nullptr) return DISP_E_TYPEMISMATCH;
        if (V_VT(variant) == VT_BSTR) {
            target = &V_BSTR(variant);
        } else if (V_VT(variant) == (VT_BYREF | VT_BSTR) && V_BSTRREF(variant) != nullptr) {
            target = V_BSTRREF(variant);
        } else if ((V_VT(variant) & VT_BYREF) != 0) {
            // A reference to another type cannot take a string.
            return DISP_E_TYPEMISMATCH;
        } else {
            holder = variant;
            target = &scratch;
        }
        return S_OK;
    }
    if ((V_VT(&arg) & VT_BYREF) != 0) return DISP_E_TYPEMISMATCH;
    target = &scratch;
    return S_OK;
}

void DispatchArg<BSTR*>::Store() {
    if (holder == nullptr || scratch == nullptr) return;
    VariantClear(holder);
    V_VT(holder) = VT_BSTR;
    V_BSTR(holder) = scratch;
    scratch = nullptr;
}
