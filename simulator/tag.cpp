// SPDX-License-Identifier: MIT
#include "simulator/tag.h"

#include <cctype>

namespace orva::sim {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

Tag Tag::Default(int type, unsigned serial) {
    Tag tag;
    tag.type = type == 1 ? 1 : 0;
    for (int page = 0; page < tag.PageCount(); ++page) {
        std::string data;
        // The page number first, so that pages differ; then a run of digits that steps by 5
        // (a permutation of the 16 digits), shifted by page and serial.
        data += kDigits[(page >> 4) & 0xF];
        data += kDigits[page & 0xF];
        for (int i = 2; i < 16; ++i) {
            data += kDigits[(5 * i + 3 * page + 7 * static_cast<int>(serial % 16) + 1) % 16];
        }
        tag.pages[page] = data;
    }
    return tag;
}

int Tag::PageCount() const { return type == 1 ? 16 : 32; }

char TagTypeLetter(int type) { return type == 1 ? 'I' : 'G'; }

bool IsHexData(const std::string& text) {
    if (text.size() != 16) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace orva::sim
