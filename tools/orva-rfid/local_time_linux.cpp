// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/local_time.h"

namespace orva::cli {

// Converts a moment to local calendar time; tm_gmtoff counts seconds east of UTC, so 7200 becomes
// 120 minutes.
LocalTime ToLocalTime(std::time_t when) {
    LocalTime local;
    localtime_r(&when, &local.calendar);
    local.utcOffsetMinutes = local.calendar.tm_gmtoff / 60;
    return local;
}

}  // namespace orva::cli
