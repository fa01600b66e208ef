// SPDX-License-Identifier: MIT
// Hand-written automation dispatch over a table of methods. Each entry names
// a method, its DISPID, its parameters' names and automation types, its result
// type and a thunk that converts the caller's arguments, calls the control's
// member function and hands back the result and the by-reference strings.
//
// A control's table is built from its member functions:
//
//   constexpr DispatchEntry kEntries[] = {
//       DISP_METHOD(CMyCtrl, SetTagType, 1, (L"sTagType")),
//       DISP_METHOD(CMyCtrl, CloseReader, 5, ()),
//   };
//
// The parameter and result types come from the member function's signature:
// short is VT_I2, BOOL is VT_BOOL (numbers for both are judged by the rules
// of DispatchArg<short> and DispatchArg<BOOL>, the same in every width), const char* a VT_BSTR
// handed to the method as ANSI text (only when the text is exact, see DispatchArg<const char*>),
// BSTR* a string by reference; results are void, short or BOOL.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <oleauto.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

class COleControl;

constexpr unsigned kMaxDispatchParams = 8;

// One Invoke in progress: the caller's arguments (rgvarg holds the last
// argument first), the result variant and where to report a bad argument.
struct DispatchCall {
    DISPPARAMS* params;
    VARIANT* result;
    UINT* argErr;

    VARIANTARG& Arg(unsigned index) const { return params->rgvarg[params->cArgs - 1 - index]; }

    // Loads parameter index into holder; a failure names the argument by its
    // position in rgvarg.
    template <class Holder>
    bool Load(Holder& holder, unsigned index, HRESULT& hr) const {
        hr = holder.Load(Arg(index));
        if (SUCCEEDED(hr)) return true;
        if (argErr != nullptr) *argErr = params->cArgs - 1 - index;
        return false;
    }
};

struct DispatchEntry {
    const wchar_t* name;
    DISPID dispid;
    VARTYPE resultType;  // VT_EMPTY for a method without result
    unsigned paramCount;
    VARTYPE paramTypes[kMaxDispatchParams];
    const wchar_t* paramNames[kMaxDispatchParams];
    HRESULT (*invoke)(COleControl& object, const DispatchCall& call);
};

// The parameter names of a method, in the order of its parameters.
struct DispatchParamNames {
    const wchar_t* names[kMaxDispatchParams];
};

struct DispatchMap {
    const DispatchEntry* entries;
    std::size_t count;

    const DispatchEntry* FindDispid(DISPID dispid) const;
    // Method names match whatever their case.
    const DispatchEntry* FindName(const wchar_t* name) const;
};

// IDispatch::GetIDsOfNames over a table: names[0] is the method, names[1..]
// its parameters, whose DISPIDs are their positions.
HRESULT DispatchGetIDsOfNames(const DispatchMap& map, LPOLESTR* names, UINT count, DISPID* ids);

// IDispatch::Invoke over a table. Methods are invoked as methods (with or
// without the property-get flag); arguments are positional.
HRESULT DispatchInvoke(const DispatchMap& map, COleControl& object, DISPID dispid, WORD flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

// --- Argument conversion ---------------------------------------------------

// The variant an argument stands for: the argument itself, or the variant a
// VT_BYREF|VT_VARIANT refers to (one level only). Null for a reference to a
// reference to a variant and for every reference to nothing, so that no
// conversion ever reads through a null pointer or follows a circle.
VARIANTARG* DispatchReferent(VARIANTARG* arg);

// Coerces an argument (dereferenced first) to vt into out (initialised here).
HRESULT DispatchCoerce(VARIANTARG& arg, VARTYPE vt, VARIANT& out);

// Single-byte text of a string through the ANSI code page, into out (empty on
// entry). True when the text is exact: every character has its own
// equivalent in the code page (none is replaced by a default character or
// by a look-alike), the string holds no NUL (the method sees NUL-terminated
// text) and no half character. When false, out is wiped and empty. Either
// way no other copy of the text is left behind.
bool DispatchNarrow(BSTR text, std::string& out);

template <class T>
struct DispatchArg;  // only the parameter types below can cross

// A number parameter. Every argument becomes a double first; a fraction
// rounds as VB's CInt rounds (a half to the even neighbour), and NaN, the
// infinities and whatever rounds outside -32768..32767 give DISP_E_OVERFLOW.
template <>
struct DispatchArg<short> {
    static constexpr VARTYPE kType = VT_I2;
    short value = 0;
    HRESULT Load(VARIANTARG& arg);
    short Get() const { return value; }
    void Store() {}
};

// On this platform BOOL is int: a 32-bit parameter of the interface is always
// an automation Boolean, handed to the method as TRUE or FALSE. A string
// converts as oleaut32 reads it ("True", "0"); any other argument is a
// number, TRUE when it is not 0, and NaN or an infinity gives DISP_E_OVERFLOW.
template <>
struct DispatchArg<BOOL> {
    static constexpr VARTYPE kType = VT_BOOL;
    BOOL value = FALSE;
    HRESULT Load(VARIANTARG& arg);
    BOOL Get() const { return value; }
    void Store() {}
};

// A string argument by value, seen by the method as ANSI text. A string with
// no exact ANSI text (see DispatchNarrow) reaches the method as the empty
// text, which the method refuses as it refuses any malformed text, in its
// own order of checks: no look-alike and no shortened text is ever sent on.
// Every copy of the string is wiped when the call ends, on every path: the
// string may be a password.
template <>
struct DispatchArg<const char*> {
    static constexpr VARTYPE kType = VT_BSTR;
    std::string text;
    bool exact = false;

    DispatchArg() = default;
    DispatchArg(const DispatchArg&) = delete;
    DispatchArg& operator=(const DispatchArg&) = delete;
    ~DispatchArg();

    HRESULT Load(VARIANTARG& arg);
    const char* Get() const { return exact ? text.c_str() : ""; }
    void Store() {}
};

// A string by reference. Early-bound callers pass VT_BYREF|VT_BSTR, scripts
// VT_BYREF|VT_VARIANT: the method then writes the caller's BSTR in place, or,
// when the caller's variant holds no string, a string of its own that becomes
// the variant's value only if the method wrote it. A by-value argument is
// accepted too; what the method writes to it is discarded.
template <>
struct DispatchArg<BSTR*> {
    static constexpr VARTYPE kType = VT_BYREF | VT_BSTR;
    BSTR* target = nullptr;
    BSTR scratch = nullptr;
    VARIANT* holder = nullptr;

    DispatchArg() = default;
    DispatchArg(const DispatchArg&) = delete;
    DispatchArg& operator=(const DispatchArg&) = delete;
    ~DispatchArg() { SysFreeString(scratch); }

    HRESULT Load(VARIANTARG& arg);
    BSTR* Get() const { return target; }
    void Store();
};

template <class R>
struct DispatchResult;

template <>
struct DispatchResult<void> {
    static constexpr VARTYPE kType = VT_EMPTY;
};

template <>
struct DispatchResult<short> {
    static constexpr VARTYPE kType = VT_I2;
    static void Store(VARIANT* out, short value) {
        if (out == nullptr) return;
        V_VT(out) = VT_I2;
        V_I2(out) = value;
    }
};

template <>
struct DispatchResult<BOOL> {
    static constexpr VARTYPE kType = VT_BOOL;
    static void Store(VARIANT* out, BOOL value) {
        if (out == nullptr) return;
        V_VT(out) = VT_BOOL;
        V_BOOL(out) = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
};

// --- Thunks ----------------------------------------------------------------

template <auto Method>
struct DispatchThunk;

template <class C, class R, class... A, R (C::*Method)(A...)>
struct DispatchThunk<Method> {
    static_assert(sizeof...(A) <= kMaxDispatchParams, "too many parameters for a dispatch method");

    static constexpr DispatchEntry Entry(const wchar_t* name, DISPID dispid,
                                         const DispatchParamNames& paramNames) {
        DispatchEntry entry{name,
                            dispid,
                            DispatchResult<R>::kType,
                            sizeof...(A),
                            {DispatchArg<std::decay_t<A>>::kType...},
                            {},
                            &Invoke};
        // A constant table does not compile when a parameter lacks its name or a name has no
        // parameter: the throw is never reached in a table that agrees with the method.
        for (unsigned i = 0; i < kMaxDispatchParams; ++i) {
            const bool isParam = i < sizeof...(A);
            if (isParam != (paramNames.names[i] != nullptr)) throw "one name for each parameter";
            if (isParam) entry.paramNames[i] = paramNames.names[i];
        }
        return entry;
    }

    static HRESULT Invoke(COleControl& object, const DispatchCall& call) {
        return InvokeWith(static_cast<C&>(object), call, std::index_sequence_for<A...>{});
    }

  private:
    template <std::size_t... I>
    static HRESULT InvokeWith(C& object, const DispatchCall& call, std::index_sequence<I...>) {
        std::tuple<DispatchArg<std::decay_t<A>>...> args;
        HRESULT hr = S_OK;
        // Every argument converts before the method runs; the first that
        // does not ends the call.
        const bool loaded =
            (true && ... && call.Load(std::get<I>(args), static_cast<unsigned>(I), hr));
        if (!loaded) return hr;
        if constexpr (std::is_void_v<R>) {
            (object.*Method)(std::get<I>(args).Get()...);
        } else {
            DispatchResult<R>::Store(call.result, (object.*Method)(std::get<I>(args).Get()...));
        }
        (std::get<I>(args).Store(), ...);
        (void)args;
        return S_OK;
    }
};

#define ORVA_DISP_WIDE_(text) L##text
#define ORVA_DISP_WIDE(text) ORVA_DISP_WIDE_(text)

#define ORVA_DISP_NAMES_(...) \
    DispatchParamNames { __VA_ARGS__ }

// An entry for Class::Method: DISP_METHOD(Class, Method, dispid, (L"param", ...)). The
// parameter names stand in parentheses, one for each parameter of the member function.
#define DISP_METHOD(Class, Method, dispid, names) \
    DispatchThunk<&Class::Method>::Entry(ORVA_DISP_WIDE(#Method), dispid, ORVA_DISP_NAMES_ names)
