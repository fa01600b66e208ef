// What a user can do about the reason the operating system gave for a port that failed: the
// hint that follows the reason on the tool's failure line.
#pragma once

#include <string>
#include <vector>

#include "tools/orva-rfid/options.h"

namespace orva::cli {

// The hint for an errno (Linux) or GetLastError() code (Windows); empty when there is none.
std::string OsErrorHint(long code, Language language);

// A process that has a device open.
struct DeviceHolder {
    std::string name;
    long pid;
};

// The other processes that have `device` open, by pid (on Linux as fuser finds them in /proc;
// empty where the system does not tell).
std::vector<DeviceHolder> OtherHolders(const std::string& device);

}  // namespace orva::cli
