// SPDX-License-Identifier: MIT
// The local calendar time of a moment and its offset from UTC, which the C library gives each
// platform in its own way.
#pragma once

#include <ctime>

namespace orva::cli {

struct LocalTime {
    std::tm calendar{};
    long utcOffsetMinutes = 0;  // east of UTC positive
};

LocalTime ToLocalTime(std::time_t when);

}  // namespace orva::cli
