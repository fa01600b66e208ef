// SPDX-License-Identifier: MIT
// A host's string variable, as a host program holds one for the control's
// BSTR parameters: it may start out with a text or null, and is released
// when it goes out of scope.
#pragma once

#include <string>

#include "framework/framework.h"

namespace orva {

class HostString {
  public:
    explicit HostString(const char* text = nullptr) {
        if (text != nullptr) SetSysString(&m_bstr, text);
    }
    ~HostString() { SysFreeString(m_bstr); }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    // The reference the control's methods take, as in `control.ReadPageOnce(1, 5, &page)`.
    BSTR* operator&() { return &m_bstr; }
    BSTR* Out() { return &m_bstr; }
    BSTR get() const { return m_bstr; }
    std::string Utf8() const { return BstrToUtf8(m_bstr); }

  private:
    BSTR m_bstr = nullptr;
};

}  // namespace orva
