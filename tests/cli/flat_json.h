// SPDX-License-Identifier: MIT
// A strict reader of the flat JSON objects that orva-rfid prints: string, integer and boolean
// members only. Written apart from the tool's writer, so that a wrong escape cannot pass on both
// sides.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orva::cli::testing {

struct FlatJson {
    std::map<std::string, std::string> strings;
    std::map<std::string, long> numbers;
    std::map<std::string, bool> flags;
};

namespace detail {

// The caller passes at most 0xFFFF, the most that four hex digits hold, so three bytes are enough.
// 0xE9 takes the second branch: shifted by 6 it is 3, giving 0xC3, and its low six bits 0x29 give
// 0xA9.
inline void AppendUtf8(std::uint32_t code, std::string* out) {
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | (code >> 6));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (code >> 12));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// On success *i stands just after the closing quote. The text is appended to value without
// clearing it, so the caller passes an empty string; after false it may hold a part of the text.
inline bool ReadString(const std::string& text, std::size_t* i, std::string* value) {
    if (text[*i] != '"') return false;
    for (++*i; *i < text.size(); ++*i) {
        const unsigned char c = static_cast<unsigned char>(text[*i]);
        if (c == '"') {
            ++*i;
            return true;
        }
        if (c < 0x20) return false;  // raw control characters are not allowed
        if (c != '\\') {
            *value += static_cast<char>(c);
            continue;
        }
        if (++*i >= text.size()) return false;
        switch (text[*i]) {
            case '"':
                *value += '"';
                break;
            case '\\':
                *value += '\\';
                break;
            case '/':
                *value += '/';
                break;
            case 'b':
                *value += '\b';
                break;
            case 'f':
                *value += '\f';
                break;
            case 'n':
                *value += '\n';
                break;
            case 'r':
                *value += '\r';
                break;
            case 't':
                *value += '\t';
                break;
            case 'u': {
                if (*i + 4 >= text.size()) return false;
                const std::string hex = text.substr(*i + 1, 4);
                // The digits are checked first because std::stoul itself would take a sign,
                // leading blanks or a 0x prefix.
                if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return false;
                AppendUtf8(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)), value);
                *i += 4;
                break;
            }
            default:
                return false;
        }
    }
    return false;
}

}  // namespace detail

inline std::optional<FlatJson> ParseFlatJson(const std::string& text) {
    FlatJson json;
    std::size_t i = 0;
    if (text.empty() || text[i++] != '{') return std::nullopt;
    bool first = true;
    while (i < text.size() && text[i] != '}') {
        // A comma is demanded before each member but the first. A comma right before the closing
        // brace fails in ReadString, which finds no quote there.
        if (!first && text[i++] != ',') return std::nullopt;
        first = false;
        std::string key;
        if (!detail::ReadString(text, &i, &key) || i >= text.size() || text[i++] != ':') {
            return std::nullopt;
        }
        if (i < text.size() && text[i] == '"') {
            std::string value;
            if (!detail::ReadString(text, &i, &value)) return std::nullopt;
            json.strings[key] = value;
        } else if (text.compare(i, 4, "true") == 0 || text.compare(i, 5, "false") == 0) {
            const bool value = text[i] == 't';
            json.flags[key] = value;
            i += value ? 4 : 5;
        } else {
            const std::size_t start = i;
            if (i < text.size() && text[i] == '-') ++i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            if (i == start) return std::nullopt;
            json.numbers[key] = std::stol(text.substr(start, i - start));
        }
    }
    // An object that is never closed leaves the loop with i equal to text.size(), so it is refused
    // here too.
    if (i + 1 != text.size()) return std::nullopt;  // exactly one object, nothing after it
    return json;
}

}  // namespace orva::cli::testing
