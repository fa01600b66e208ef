#include <glob.h>
#include <limits.h>
#include <stdlib.h>

#include <set>

#include "tools/orva-rfid/serial_devices.h"

namespace orva::cli {

const std::vector<std::string>& SerialDevicePatterns() {
    static const std::vector<std::string> patterns{"/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*",
                                                   "/dev/serial/by-id/*"};
    return patterns;
}

std::vector<std::string> FindSerialDevices(const std::vector<std::string>& patterns) {
    std::vector<std::string> devices;
    std::set<std::string> seen;
    for (const std::string& pattern : patterns) {
        glob_t matches{};
        if (glob(pattern.c_str(), 0, nullptr, &matches) == 0) {
            for (std::size_t i = 0; i < matches.gl_pathc; ++i) {
                const std::string path = matches.gl_pathv[i];
                char real[PATH_MAX];
                const std::string key = realpath(path.c_str(), real) != nullptr ? real : path;
                if (seen.insert(key).second) devices.push_back(path);
            }
        }
        globfree(&matches);
    }
    return devices;
}

std::vector<std::string> DefaultScanDevices() { return FindSerialDevices(SerialDevicePatterns()); }

void SelectDevice(const std::string& device, Options* options) {
    options->portKind = PortKind::kPath;
    options->devicePath = device;
}

}  // namespace orva::cli
