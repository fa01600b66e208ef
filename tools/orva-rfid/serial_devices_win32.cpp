#include <string>

#include "tools/orva-rfid/serial_devices.h"

namespace orva::cli {

namespace {
// The ports scan tries: those a Windows machine numbers for its serial adapters in practice.
constexpr short kLastScannedPort = 64;
}  // namespace

std::vector<std::string> DefaultScanDevices() {
    std::vector<std::string> ports;
    for (short port = 1; port <= kLastScannedPort; ++port) {
        ports.push_back("COM" + std::to_string(port));
    }
    return ports;
}

// The devices of scan are "COMn" here: the command line's are brought to that form before.
void SelectDevice(const std::string& device, Options* options) {
    options->portKind = PortKind::kNumber;
    options->portNumber = PortNumberOf(device).value_or(1);
}

}  // namespace orva::cli
