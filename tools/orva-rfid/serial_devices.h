// The serial devices that scan asks for a reader.
#pragma once

#include <string>
#include <vector>

#include "tools/orva-rfid/options.h"

namespace orva::cli {

// The devices scan asks when the command line names none: on Linux the paths that match
// SerialDevicePatterns(), on Windows COM1 to COM64.
std::vector<std::string> DefaultScanDevices();

// Points `options` at `device`, one of DefaultScanDevices() or one given to scan.
void SelectDevice(const std::string& device, Options* options);

// Linux: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, /dev/serial/by-id/*.
const std::vector<std::string>& SerialDevicePatterns();

// Linux: the paths that match the patterns, in the order of the patterns, each device once: a
// path whose real path was already seen (a by-id link to a ttyUSB device) is left out.
std::vector<std::string> FindSerialDevices(const std::vector<std::string>& patterns);

}  // namespace orva::cli
