// SPDX-License-Identifier: MIT
#include "protocol/wire_text.h"

#include <cstdio>

namespace orva {

std::string MaskPassword(const std::string& received) {
    if (received.empty() || received[0] != 'L') return received;
    std::string masked = received;
    // The line end stays unmasked. The scan stops at 3, so the "Lnn" prefix survives, and text
    // shorter than that comes back unchanged.
    size_t end = masked.size();
    while (end > 3 && (masked[end - 1] == '\r' || masked[end - 1] == '\n')) --end;
    // The length is kept: "L011234\r" has end 7 and becomes "L01****\r".
    for (size_t i = 3; i < end; ++i) masked[i] = '*';
    return masked;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, a byte such as 0xFC would otherwise be sign-extended and print as
        // more than two hex digits.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            // Doubling the backslash keeps a received backslash distinct from the escapes written
            // here.
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            default:
                if (c < 0x20 || c > 0x7E) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

}  // namespace orva
