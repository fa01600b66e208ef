// SPDX-License-Identifier: MIT
// Calls through IDispatch::Invoke with the argument types that an early-bound client uses:
// VT_I2 by value for short, VT_BOOL for BOOL, VT_BSTR for BSTR, VT_BYREF|VT_BSTR for BSTR*.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

namespace orva::winetest {

// The arguments of one call, in the method's parameter order (Invoke wants them reversed;
// Call does that). Owns what it allocates: by-value BSTRs are freed with the list.
class Args {
  public:
    Args() = default;
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
    ~Args();

    Args& I2(short value);
    Args& I4(long value);
    Args& Bool(bool value);
    Args& Bstr(const wchar_t* text);       // by value
    Args& Bstr(const std::wstring& text);  // by value, every character of text (NULs too)
    Args& RefBstr(BSTR* target);           // VT_BYREF|VT_BSTR: the caller's string, written back
    Args& RefVariant(VARIANT* target);     // VT_BYREF|VT_VARIANT, as script clients pass it
    Args& RefI4(long* target);
    Args& Raw(const VARIANT& value);  // taken as it is (not freed)

    std::vector<VARIANT>& Reversed();
    unsigned Count() const { return static_cast<unsigned>(m_list.size()); }

  private:
    std::vector<VARIANT> m_list;
    std::vector<VARIANT> m_reversed;
    std::vector<bool> m_owned;
};

struct CallResult {
    HRESULT hr = E_FAIL;
    VARIANT value;  // the result; VT_EMPTY when there is none
    UINT argErr = static_cast<UINT>(-1);
    CallResult() { VariantInit(&value); }
    ~CallResult() { VariantClear(&value); }
    CallResult(const CallResult&) = delete;
    CallResult& operator=(const CallResult&) = delete;
};

// Invoke(dispid) as a method (flags DISPATCH_METHOD unless given), with optional named-argument
// DISPIDs; the result goes into *out.
void Call(IDispatch* object, DISPID dispid, Args& args, CallResult* out,
          WORD flags = DISPATCH_METHOD, const std::vector<DISPID>& named = {});

}  // namespace orva::winetest
