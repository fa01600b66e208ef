// SPDX-License-Identifier: MIT
#include <cstring>
#include <new>

#include "framework/win32/framework.h"

// Converts narrow text in the ANSI code page to a BSTR and a BSTR to UTF-8, measuring with one
// call and filling an exactly sized buffer with a second.
void SetSysString(BSTR* target, const char* text) {
    const int len = static_cast<int>(std::strlen(text));
    const int wide = len == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text, len, nullptr, 0);
    BSTR fresh = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
    if (fresh == nullptr) throw std::bad_alloc();
    if (wide > 0) MultiByteToWideChar(CP_ACP, 0, text, len, fresh, wide);
    fresh[wide] = 0;
    // Freed only once the replacement exists, so a bad_alloc leaves *target as it was.
    SysFreeString(*target);
    *target = fresh;
}

std::string BstrToUtf8(BSTR bstr) {
    const int len = static_cast<int>(SysStringLen(bstr));
    if (len == 0) return std::string();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, bstr, len, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, bstr, len, &out[0], bytes, nullptr, nullptr);
    return out;
}
