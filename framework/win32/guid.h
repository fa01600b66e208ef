// SPDX-License-Identifier: MIT
// GUIDs written as text once and used as binary identifiers in C++. The type
// library compiler reads the same text, so each identity has one spelling.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// The text of a macro's expansion: ORVA_GUID_TEXT(NAME) gives "XXXXXXXX-...".
#define ORVA_GUID_TEXT_(x) #x
#define ORVA_GUID_TEXT(x) ORVA_GUID_TEXT_(x)

namespace guid_text {

constexpr unsigned HexValue(char c) {
    return c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
           : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                  : throw "a GUID holds hexadecimal digits only";
}

constexpr unsigned long Field(const char* text, int digits) {
    unsigned long value = 0;
    for (int i = 0; i < digits; ++i) value = value * 16 + HexValue(text[i]);
    return value;
}

}  // namespace guid_text

// The GUID that "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" names; evaluated at
// compile time, a malformed text does not compile.
constexpr GUID GuidFromText(const char (&text)[37]) {
    using guid_text::Field;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw "a GUID is written XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX";
    GUID guid{};
    guid.Data1 = Field(text, 8);
    guid.Data2 = static_cast<unsigned short>(Field(text + 9, 4));
    guid.Data3 = static_cast<unsigned short>(Field(text + 14, 4));
    guid.Data4[0] = static_cast<unsigned char>(Field(text + 19, 2));
    guid.Data4[1] = static_cast<unsigned char>(Field(text + 21, 2));
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = static_cast<unsigned char>(Field(text + 24 + 2 * i, 2));
    return guid;
}
