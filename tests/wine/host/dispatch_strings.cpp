// SPDX-License-Identifier: MIT
// The text a string parameter of a dispatch method receives (DispatchArg<const char*>), for
// every kind of argument a host passes: exact text arrives byte for byte in the ANSI code page
// (Windows-1252 under the harness), and a string without exact text arrives as the empty text
// that the control's methods refuse as malformed.
// Exit code: the number of failed checks; the last line is "dispatch strings done".
#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <string>

#include "framework/win32/dispatch.h"
#include "tests/wine/host/checks.h"

using orva::winetest::Expect;
using orva::winetest::ExpectHr;

namespace {

// The bytes of text, escaped where they are not printable ASCII.
std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

// An argument as a host passes it; owns what it allocates.
class Argument {
  public:
    Argument() {
        VariantInit(&m_value);
        VariantInit(&m_inner);
    }
    ~Argument() {
        VariantClear(&m_inner);
        if (m_bstr != nullptr) SysFreeString(m_bstr);
        if (V_VT(&m_value) == VT_BSTR) VariantClear(&m_value);
    }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;

    // VT_BSTR by value, every character of text.
    VARIANT& ByValue(const std::wstring& text) {
        V_VT(&m_value) = VT_BSTR;
        V_BSTR(&m_value) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return m_value;
    }
    // VT_BYREF|VT_BSTR, as early-bound hosts pass a string variable.
    VARIANT& ByReference(const std::wstring& text) {
        m_bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        V_VT(&m_value) = VT_BYREF | VT_BSTR;
        V_BSTRREF(&m_value) = &m_bstr;
        return m_value;
    }
    // VT_BYREF|VT_VARIANT to a VT_BSTR, as scripts pass a variable.
    VARIANT& ByVariantReference(const std::wstring& text) {
        V_VT(&m_inner) = VT_BSTR;
        V_BSTR(&m_inner) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        V_VT(&m_value) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&m_value) = &m_inner;
        return m_value;
    }
    // A string of `bytes` bytes, as a script's byte strings (ChrB) are.
    VARIANT& ByteString(const char* bytes, UINT count) {
        V_VT(&m_value) = VT_BSTR;
        V_BSTR(&m_value) = SysAllocStringByteLen(bytes, count);
        return m_value;
    }
    VARIANT& Plain() { return m_value; }

  private:
    VARIANT m_value;
    VARIANT m_inner;
    BSTR m_bstr = nullptr;
};

// What the method sees for arg: S_OK and `expected`.
void CheckText(VARIANT& arg, const std::string& expected, const std::string& what) {
    DispatchArg<const char*> holder;
    if (!ExpectHr(holder.Load(arg), S_OK, what + ": Load")) return;
    const std::string seen = holder.Get();
    Expect(seen == expected, what,
           "the method sees \"" + Escaped(seen) + "\", expected \"" + Escaped(expected) + "\"");
}

void CheckStrings() {
    std::wstring fullWidth;
    for (wchar_t c = 0xFF10; c <= 0xFF19; ++c) fullWidth += c;
    const std::wstring large(1 << 20, L'7');
    // text, what the method sees ("" for a text without exact ANSI text), what the case is
    const struct {
        std::wstring text;
        std::string seen;
        const char* what;
    } cases[] = {
        {L"0123456789ABCDEF", "0123456789ABCDEF", "page data"},
        {L"", "", "the empty string"},
        {L"caf\u00e9 \u00fc\u00f6\u00df\u00c4", "caf\xE9 \xFC\xF6\xDF\xC4", "Windows-1252 letters"},
        {L"\u20ac 5, \u201cquoted\u201d \u2013 \u0153", "\x80 5, \x93quoted\x94 \x96 \x9C",
         "Windows-1252 signs above 0x7F"},
        {L"\u00a0\u00ff", "\xA0\xFF", "the ends of the upper half"},
        {large, std::string(1 << 20, '7'), "a string of 1 MiB"},
        {std::wstring(L"0123456789ABCDEF\0junk", 21), "", "a NUL after page data"},
        {std::wstring(L"\0", 1), "", "a NUL alone"},
        {fullWidth, "", "full-width digits U+FF10..U+FF19"},
        {L"\uFF21", "", "a full-width A"},
        {L"\u0100", "", "A with macron (a look-alike of A)"},
        {L"\u2212"
         L"5",
         "", "a minus sign (a look-alike of -)"},
        {L"\u0660", "", "an Arabic-Indic digit zero"},
        {L"AB\xD800", "", "a lone high surrogate"},
        {L"\xDC00"
         L"AB",
         "", "a lone low surrogate"},
        {L"\xD835\xDFCE", "", "a character beyond U+FFFF"},
        {L"\u4e00", "", "a CJK character"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.what) + " ";
        {
            Argument a;
            CheckText(a.ByValue(c.text), c.seen, what + "by value");
        }
        {
            Argument a;
            CheckText(a.ByReference(c.text), c.seen, what + "by VT_BYREF|VT_BSTR");
        }
        {
            Argument a;
            CheckText(a.ByVariantReference(c.text), c.seen, what + "by VT_BYREF|VT_VARIANT");
        }
    }

    // Half a character: three bytes.
    {
        Argument a;
        CheckText(a.ByteString("ABC", 3), "", "a byte string of three bytes");
    }
    {
        Argument a;
        CheckText(a.ByteString("A\0B\0", 4), "AB", "a byte string of four bytes");
    }
    // A null BSTR is the empty string.
    {
        Argument a;
        V_VT(&a.Plain()) = VT_BSTR;
        V_BSTR(&a.Plain()) = nullptr;
        CheckText(a.Plain(), "", "a null BSTR");
    }
    // Other types become their text, as before.
    {
        Argument a;
        V_VT(&a.Plain()) = VT_I2;
        V_I2(&a.Plain()) = -42;
        CheckText(a.Plain(), "-42", "VT_I2 -42");
    }
    {
        Argument a;
        V_VT(&a.Plain()) = VT_R8;
        V_R8(&a.Plain()) = 1e10;
        CheckText(a.Plain(), "10000000000", "VT_R8 1e10");
    }
    {
        Argument a;
        CheckText(a.Plain(), "", "VT_EMPTY");
    }
    {
        Argument a;
        V_VT(&a.Plain()) = VT_NULL;
        DispatchArg<const char*> holder;
        ExpectHr(holder.Load(a.Plain()), DISP_E_TYPEMISMATCH, "VT_NULL");
    }
}

}  // namespace

int main() {
    // The cases are written for the harness's code page.
    if (Expect(GetACP() == 1252, "the ANSI code page is Windows-1252",
               "it is " + std::to_string(GetACP()))) {
        CheckStrings();
    }
    return orva::winetest::Finish("dispatch strings done");
}
