// SPDX-License-Identifier: MIT
#include "framework/framework.h"

#include <gtest/gtest.h>
#include <string>

namespace orva {

// Checks the text conversion behind the control's string results: single Windows-1252 bytes are
// widened to UTF-16, and SetSysString puts whole texts into a BSTR that the test frees at the end.
TEST(HostStringConversion, WidensWindows1252AsCodePage1252Does) {
    struct Case {
        unsigned char byte;
        char16_t expected;
    };
    const Case cases[] = {
        {'A', u'A'},       {0xFC, u'\u00FC'}, {0xDF, u'\u00DF'}, {0xF6, u'\u00F6'},
        {0x80, u'\u20AC'}, {0x9F, u'\u0178'}, {0x81, u'\u0081'}, {0x8A, u'\u0160'},
        {0xFF, u'\u00FF'}, {0xA0, u'\u00A0'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidenCp1252(c.byte), c.expected) << "byte " << static_cast<int>(c.byte);
    }
}

// The longer text goes first, so leftovers would show in the length. Byte 0xDF becomes one UTF-16
// unit, giving length 3, but two bytes in UTF-8.
TEST(HostStringConversion, SetSysStringReplacesInsteadOfAppending) {
    BSTR s = nullptr;
    SetSysString(&s, "a much longer text than the next one");
    SetSysString(&s, "Pa\xDF");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[3], 0);
    EXPECT_EQ(BstrToUtf8(s), "Pa\xC3\x9F");
    SysFreeString(s);
}

// A null BSTR also has length 0, so the pointer is checked separately.
TEST(HostStringConversion, EmptyTextGivesEmptyStringNotNull) {
    BSTR s = nullptr;
    SetSysString(&s, "");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 0u);
    SysFreeString(s);
}

}  // namespace orva
