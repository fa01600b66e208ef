// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/linux/framework.h"

namespace {

// The length in bytes lives in the four bytes before the characters, as with
// automation strings on Windows.
std::uint32_t* Header(BSTR bstr) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(bstr) - sizeof(std::uint32_t));
}

// Code page 1252 positions 0x80..0x9F; the five unassigned bytes map to the
// C1 control of the same value, as the Windows conversion does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, unsigned int len) {
    const std::size_t bytes = static_cast<std::size_t>(len) * sizeof(OLECHAR);
    // Room for the length prefix, the characters and a terminator: three characters take 4 + 6 + 2
    // = 12 bytes, and the prefix then holds 6, leaving the terminator out.
    void* block = std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR));
    if (block == nullptr) return nullptr;
    *static_cast<std::uint32_t*>(block) = static_cast<std::uint32_t>(bytes);
    // The caller's pointer lies four bytes into the block, so only SysFreeString, which steps back
    // to the prefix, may release it.
    BSTR bstr = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(std::uint32_t));
    // With a null text the characters stay uninitialised; SetSysString relies on this and fills
    // them itself.
    if (text != nullptr) std::memcpy(bstr, text, bytes);
    bstr[len] = 0;
    return bstr;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    unsigned int len = 0;
    while (text[len] != 0) ++len;
    return SysAllocStringLen(text, len);
}

void SysFreeString(BSTR bstr) {
    if (bstr != nullptr) std::free(Header(bstr));
}

unsigned int SysStringLen(BSTR bstr) {
    // Taken from the prefix, so embedded NULs count; null reads as an empty string.
    return bstr == nullptr ? 0 : *Header(bstr) / sizeof(OLECHAR);
}

char16_t WidenCp1252(unsigned char byte) {
    // Outside this range the byte is its own code point: 0xE4 gives U+00E4, while 0x80 takes entry
    // 0, U+20AC.
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return static_cast<char16_t>(byte);
}

// The text must not be null, and *target must be null or a BSTR from these functions, since it is
// freed here.
void SetSysString(BSTR* target, const char* text) {
    const std::size_t len = std::strlen(text);
    BSTR fresh = SysAllocStringLen(nullptr, static_cast<unsigned int>(len));
    if (fresh == nullptr) throw std::bad_alloc();
    for (std::size_t i = 0; i < len; ++i)
        fresh[i] = WidenCp1252(static_cast<unsigned char>(text[i]));
    // Released only once the new string is complete, so the throw above cannot leave the caller
    // with a freed pointer.
    SysFreeString(*target);
    *target = fresh;
}

std::string BstrToUtf8(BSTR bstr) {
    std::string out;
    const unsigned int len = SysStringLen(bstr);
    for (unsigned int i = 0; i < len; ++i) {
        std::uint32_t cp = bstr[i];
        // A surrogate without its partner fails this test and is encoded alone, as three bytes.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < len && bstr[i + 1] >= 0xDC00 &&
            bstr[i + 1] <= 0xDFFF) {
            // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the low half is
            // then skipped.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (bstr[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC: 4, 6 and 6 bits.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
