// SPDX-License-Identifier: MIT
// The transponder tag that the simulated reader has in its field.
#pragma once

#include <array>
#include <string>

namespace orva::sim {

// Tag type 0 has pages 0 to 31 and is reported with the letter "G"; tag type 1 has pages 0 to 15
// and the letter "I".
struct Tag {
    int type = 0;
    // Page contents, 16 hexadecimal digits each, kept in the case in which they were written.
    // Entries beyond the tag type's last page are unused.
    std::array<std::string, 32> pages;
    // Login passwords 0 and 1, 16 hexadecimal digits each; compared without regard to case.
    std::array<std::string, 2> passwords{"0000000000000000", "FFFFFFFFFFFFFFFF"};

    // A tag of the given type whose pages hold deterministic data: every page differs from every
    // other page, every page holds letter digits, and tags of different `serial` differ on every
    // page.
    static Tag Default(int type = 0, unsigned serial = 0);

    // Number of pages of this tag's type: 32 for type 0, 16 for type 1.
    int PageCount() const;
    bool IsValidPage(int page) const { return page >= 0 && page < PageCount(); }
};

// "G" for tag type 0, "I" for tag type 1.
char TagTypeLetter(int type);

// True when `text` is exactly 16 hexadecimal digits of either case.
bool IsHexData(const std::string& text);

}  // namespace orva::sim
