// SPDX-License-Identifier: MIT
#include "tests/wine/host/dispatch_call.h"

namespace orva::winetest {

// Frees just the elements flagged in m_owned, which runs parallel to m_list. By-reference and Raw
// values stay the caller's.
Args::~Args() {
    for (size_t i = 0; i < m_list.size(); ++i) {
        if (m_owned[i]) VariantClear(&m_list[i]);
    }
}

Args& Args::I2(short value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return Raw(v);
}

Args& Args::I4(long value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return Raw(v);
}

Args& Args::Bool(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return Raw(v);
}

Args& Args::Bstr(const wchar_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    Raw(v);
    // Raw has just recorded the element as not owned; the flag is turned here so that the
    // destructor frees the new BSTR.
    m_owned.back() = true;
    return *this;
}

Args& Args::Bstr(const std::wstring& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // The explicit length carries embedded NULs into the BSTR, where SysAllocString would stop at
    // the first.
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    Raw(v);
    m_owned.back() = true;
    return *this;
}

Args& Args::RefBstr(BSTR* target) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_BSTR;
    v.pbstrVal = target;
    return Raw(v);
}

Args& Args::RefVariant(VARIANT* target) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_VARIANT;
    v.pvarVal = target;
    return Raw(v);
}

Args& Args::RefI4(long* target) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_I4;
    v.plVal = target;
    return Raw(v);
}

Args& Args::Raw(const VARIANT& value) {
    m_list.push_back(value);
    m_owned.push_back(false);
    return *this;
}

std::vector<VARIANT>& Args::Reversed() {
    // The copies are shallow and share their BSTRs with m_list, so m_reversed must not be cleared
    // as well.
    m_reversed.assign(m_list.rbegin(), m_list.rend());
    return m_reversed;
}

void Call(IDispatch* object, DISPID dispid, Args& args, CallResult* out, WORD flags,
          const std::vector<DISPID>& named) {
    std::vector<VARIANT>& reversed = args.Reversed();
    // DISPPARAMS wants a non-const pointer, hence the copy. Named DISPIDs pair with the front of
    // the reversed array, so they name the last arguments added to args.
    std::vector<DISPID> namedIds(named);
    DISPPARAMS params{};
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = args.Count();
    params.rgdispidNamedArgs = namedIds.empty() ? nullptr : namedIds.data();
    params.cNamedArgs = static_cast<UINT>(namedIds.size());
    EXCEPINFO exception{};
    // Drops the result of an earlier call, so one CallResult can be used again without leaking.
    VariantClear(&out->value);
    out->argErr = static_cast<UINT>(-1);
    out->hr = object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &out->value,
                             &exception, &out->argErr);
    // The caller owns the exception strings. They start null, and SysFreeString accepts null when
    // Invoke raised nothing.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
}

}  // namespace orva::winetest
