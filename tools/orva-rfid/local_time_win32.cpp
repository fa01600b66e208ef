// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/local_time.h"

namespace orva::cli {

LocalTime ToLocalTime(std::time_t when) {
    LocalTime local;
    localtime_s(&local.calendar, &when);
    // The local calendar fields read as UTC, less the moment itself: the offset, daylight
    // saving time included (strftime's %z gives a zone name here, not an offset).
    std::tm fields = local.calendar;
    const std::time_t asUtc = _mkgmtime(&fields);
    if (asUtc != static_cast<std::time_t>(-1)) {
        local.utcOffsetMinutes = static_cast<long>((asUtc - when) / 60);
    }
    return local;
}

}  // namespace orva::cli
