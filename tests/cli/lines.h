// SPDX-License-Identifier: MIT
// Text split into its lines, without their line ends, as the tests compare output line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace orva::cli::testing {

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace orva::cli::testing
