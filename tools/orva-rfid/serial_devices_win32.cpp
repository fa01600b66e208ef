// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "tools/orva-rfid/serial_devices.h"

namespace orva::cli {

namespace {
// The ports scan tries: those a Windows machine numbers for its serial adapters in practice.
constexpr short kLastScannedPort = 64;
// Where Windows lists the COM ports its serial drivers made: one value per port, its data the
// port's name.
constexpr char kSerialCommKey[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
}  // namespace

std::vector<std::string> DefaultDevices(const char*) {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        BYTE data[256];
        DWORD dataLength = sizeof data - 1;
        DWORD type = 0;
        const LONG result =
            RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        data[dataLength] = 0;
        const std::string port(reinterpret_cast<const char*>(data));
        if (PortNumberOf(port)) ports.push_back(port);
    }
    RegCloseKey(key);
    return ports;
}

std::vector<SerialDevice> ListDevices(const std::vector<std::string>& given, const char* variable,
                                      Language) {
    std::vector<SerialDevice> devices;
    for (const std::string& port : given.empty() ? DefaultDevices(variable) : given) {
        SerialDevice device;
        device.device = port;
        device.kind = DeviceKind::kSerial;
        // A COM port has no owner, group or mode: every user may open it, one program at a
        // time, which only an open would show.
        device.mayOpen = true;
        devices.push_back(device);
    }
    return devices;
}

std::vector<std::string> DefaultScanDevices(const char*) {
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
