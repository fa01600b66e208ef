// SPDX-License-Identifier: MIT
// The fenced code blocks of a Markdown page, for the tests that run or check the examples of
// the documentation: each block's language (the word after the opening ```), its lines, and
// the line just before its opening fence (where a page marks a block for a test).
#pragma once

#include <istream>
#include <regex>
#include <string>
#include <vector>

namespace orva::testing {

struct FencedBlock {
    std::string language;
    std::vector<std::string> lines;
    std::string before;  // the line before the opening fence

    // The lines joined, without the last line's end.
    std::string Text() const {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i];
        return text;
    }
};

inline std::vector<FencedBlock> FencedBlocks(std::istream& page) {
    static const std::regex open("^```([a-z+]*)$");
    std::vector<FencedBlock> blocks;
    std::string previous;
    bool inside = false;
    std::smatch match;
    for (std::string line; std::getline(page, line); previous = line) {
        if (!inside && std::regex_match(line, match, open)) {
            blocks.push_back({match[1], {}, previous});
            inside = true;
        } else if (inside && line == "```") {
            inside = false;
        } else if (inside) {
            blocks.back().lines.push_back(line);
        }
    }
    return blocks;
}

}  // namespace orva::testing
