// SPDX-License-Identifier: MIT
// What a user can do about the reason the operating system gave for a port that failed: the
// hint that follows the reason on the tool's failure line.
#pragma once

#include <string>
#include <vector>

#include "tools/orva-rfid/options.h"

namespace orva::cli {

// The hint for an errno (Linux) or GetLastError() code (Windows) of a port that failed on
// `device`; empty when there is none. A permission the user lacks is told for the device
// itself (PermissionHint).
std::string OsErrorHint(long code, const std::string& device, Language language);

// What a failed open says of a device, in the words of scan's reasons: "busy", "permission",
// "missing" or "not_a_serial_port"; empty for a code that says none of them.
std::string OpenTroubleOf(long code);

// Who may open a device: its owner, its group and its permission bits.
struct DeviceAccess {
    std::string owner;  // a user name, or the number where the system knows no name
    std::string group;
    unsigned mode = 0;  // the permission bits, 0660
};

// Linux: the access of the device at `path` (a link followed); false where it cannot be had.
bool DeviceAccessOf(const std::string& path, DeviceAccess* access);

// What helps a user who may not open a device with `access`: joining the group that may read
// and write it, or nothing short of being its owner.
std::string PermissionHint(const DeviceAccess& access, Language language);

// The permission bits as four octal digits: "0660".
std::string ModeText(unsigned mode);

// A process that has a device open.
struct DeviceHolder {
    std::string name;
    long pid;
};

// The other processes that have `device` open, by pid (on Linux as fuser finds them in /proc;
// empty where the system does not tell).
std::vector<DeviceHolder> OtherHolders(const std::string& device);

}  // namespace orva::cli
