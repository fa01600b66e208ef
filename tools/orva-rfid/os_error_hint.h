// What a user can do about the reason the operating system gave for a port that failed: the
// hint that follows the reason on the tool's failure line.
#pragma once

#include <string>

#include "tools/orva-rfid/options.h"

namespace orva::cli {

// The hint for an errno (Linux) or GetLastError() code (Windows); empty when there is none.
std::string OsErrorHint(long code, Language language);

}  // namespace orva::cli
