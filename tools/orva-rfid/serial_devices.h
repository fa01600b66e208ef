// SPDX-License-Identifier: MIT
// The serial devices of a machine as list shows them and scan asks them, found without opening
// any of them.
#pragma once

#include <string>
#include <vector>

#include "tools/orva-rfid/options.h"
#include "tools/orva-rfid/os_error_hint.h"

namespace orva::cli {

// What kind of device a path leads to.
enum class DeviceKind {
    kUsb,             // a serial device on USB: an adapter (ttyUSB) or a reader (ttyACM)
    kSerial,          // a serial port of the machine (ttyS with a UART behind it)
    kPseudoTerminal,  // /dev/pts/N, as orva-rfid-sim makes one
    kOther,           // some other file, or a terminal the system says nothing of
    kMissing,         // nothing there
};

// The name of a kind in JSON ("usb", "pseudo_terminal").
const char* DeviceKindName(DeviceKind kind);

// One device as list shows it; what the system does not tell stays empty.
struct SerialDevice {
    std::string device;  // the path as found or given
    std::string target;  // the device node behind it, when `device` is a link
    DeviceKind kind = DeviceKind::kMissing;
    std::string byId;        // its name under /dev/serial/by-id
    std::string usbVendor;   // four hexadecimal digits, "0403"
    std::string usbProduct;  // "6001"
    std::string usbSerial;   // the USB serial number, "A10K3Z5M"
    std::string driver;      // the kernel driver, "ftdi_sio"
    DeviceAccess access;     // owner, group and mode (kMissing: empty)
    // Whether this user may open it for reading and writing (access(2); nothing is opened),
    // and if not, what would help.
    bool mayOpen = false;
    std::string hint;
};

// Where the system tells of its devices: sysfs and udev's stable names. Tests point them at a
// tree of their own.
struct DeviceRoots {
    std::string sysClassTty = "/sys/class/tty";
    std::string serialById = "/dev/serial/by-id";
};

// Linux: the device at `path` as the system describes it (see SerialDevice).
SerialDevice DescribeDevice(const std::string& path, const DeviceRoots& roots, Language language);

// The devices list shows and scan asks when the command line names none: on Linux the paths of
// /dev/ttyS* that have a UART behind them, /dev/ttyUSB*, /dev/ttyACM*, those of
// /dev/serial/by-id/* that lead to none of them, and the device of ORVA_RFID_PORT
// (`portVariable`, nullptr when it is not set), each device once; on Windows the COM ports the
// system lists.
std::vector<std::string> DefaultDevices(const char* portVariable);

// Linux: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, /dev/serial/by-id/*.
const std::vector<std::string>& SerialDevicePatterns();

// Linux: the paths that match the patterns, in the order of the patterns, each device once: a
// path whose real path was already seen (a by-id link to a ttyUSB device) is left out.
std::vector<std::string> FindSerialDevices(const std::vector<std::string>& patterns);

// The devices as list shows them: those given, or else DefaultDevices.
std::vector<SerialDevice> ListDevices(const std::vector<std::string>& given,
                                      const char* portVariable, Language language);

// The devices scan asks when the command line names none: on Linux DefaultDevices, on Windows
// COM1 to COM64.
std::vector<std::string> DefaultScanDevices(const char* portVariable);

// Points `options` at `device`, one of DefaultScanDevices() or one given to scan.
void SelectDevice(const std::string& device, Options* options);

}  // namespace orva::cli
