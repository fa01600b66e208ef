// A BSTR that the tool hands to the control as an out-parameter, released on scope exit.
#pragma once

#include <string>

#include "framework.h"

namespace orva::cli {

class HostString {
  public:
    HostString() = default;
    ~HostString() { SysFreeString(m_bstr); }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    BSTR* Out() { return &m_bstr; }
    std::string Utf8() const { return BstrToUtf8(m_bstr); }

  private:
    BSTR m_bstr = nullptr;
};

}  // namespace orva::cli
