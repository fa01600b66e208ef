// The serial devices that scan asks for a reader.
#pragma once

#include <string>
#include <vector>

namespace orva::cli {

// /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, /dev/serial/by-id/*.
const std::vector<std::string>& SerialDevicePatterns();

// The paths that match the patterns, in the order of the patterns, each device once: a path
// whose real path was already seen (a by-id link to a ttyUSB device) is left out.
std::vector<std::string> FindSerialDevices(const std::vector<std::string>& patterns);

}  // namespace orva::cli
