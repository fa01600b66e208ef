// SPDX-License-Identifier: MIT
// The serial devices from what the kernel says of them in sysfs (/sys/class/tty/NAME: the
// device's driver, its USB ancestor with idVendor, idProduct and serial, a UART's type) and
// from udev's stable names (/dev/serial/by-id). Nothing here opens a device.
#include <glob.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sys/stat.h>

#include "tools/orva-rfid/serial_devices.h"

namespace orva::cli {

namespace {

// The number of the "unknown" port type in /sys/class/tty/ttyS*/type: no UART answered there.
constexpr char kNoUart[] = "0";

std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) != nullptr ? real : "";
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// The first line of a small file of sysfs, or empty.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> Glob(const std::string& pattern) {
    std::vector<std::string> paths;
    glob_t matches{};
    if (glob(pattern.c_str(), 0, nullptr, &matches) == 0) {
        for (std::size_t i = 0; i < matches.gl_pathc; ++i) paths.push_back(matches.gl_pathv[i]);
    }
    globfree(&matches);
    return paths;
}

// The USB device that `device` (a real path in sysfs) hangs from: the nearest directory above
// it with an idVendor; empty when it is on no USB.
std::string UsbAncestor(std::string device) {
    for (; !device.empty(); device = Parent(device)) {
        if (Exists(device + "/idVendor")) return device;
    }
    return "";
}

void DescribeTty(const std::string& node, const DeviceRoots& roots, SerialDevice* found) {
    const std::string tty = roots.sysClassTty + "/" + BaseName(node);
    const std::string device = tty + "/device";
    if (!Exists(device)) return;  // a terminal without hardware behind it
    found->kind = DeviceKind::kSerial;
    found->driver = BaseName(RealPath(device + "/driver"));
    const std::string usb = UsbAncestor(RealPath(device));
    if (usb.empty()) return;
    found->kind = DeviceKind::kUsb;
    found->usbVendor = FirstLine(usb + "/idVendor");
    found->usbProduct = FirstLine(usb + "/idProduct");
    found->usbSerial = FirstLine(usb + "/serial");
}

// The name under /dev/serial/by-id that leads to `node`.
std::string ByIdName(const std::string& node, const DeviceRoots& roots) {
    for (const std::string& link : Glob(roots.serialById + "/*")) {
        if (RealPath(link) == node) return link;
    }
    return "";
}

bool IsUnusedUart(const std::string& path) {
    const std::string name = BaseName(path);
    return FirstLine("/sys/class/tty/" + name + "/type") == kNoUart;
}

}  // namespace

SerialDevice DescribeDevice(const std::string& path, const DeviceRoots& roots, Language language) {
    SerialDevice found;
    found.device = path;
    const std::string node = RealPath(path);
    if (node.empty() || !DeviceAccessOf(node, &found.access)) {
        found.kind = DeviceKind::kMissing;
        return found;
    }
    if (node != path) found.target = node;
    found.kind = node.rfind("/dev/pts/", 0) == 0 ? DeviceKind::kPseudoTerminal : DeviceKind::kOther;
    if (found.kind == DeviceKind::kOther) DescribeTty(node, roots, &found);
    found.byId = ByIdName(node, roots);
    if (found.byId == path) found.byId.clear();
    // access(2) asks the permission bits for this user; the device is never opened.
    found.mayOpen = ::access(node.c_str(), R_OK | W_OK) == 0;
    if (!found.mayOpen) found.hint = OsErrorHint(errno, node, language);
    return found;
}

const std::vector<std::string>& SerialDevicePatterns() {
    static const std::vector<std::string> patterns{"/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*",
                                                   "/dev/serial/by-id/*"};
    return patterns;
}

std::vector<std::string> FindSerialDevices(const std::vector<std::string>& patterns) {
    std::vector<std::string> devices;
    std::set<std::string> seen;
    for (const std::string& pattern : patterns) {
        for (const std::string& path : Glob(pattern)) {
            const std::string real = RealPath(path);
            if (seen.insert(real.empty() ? path : real).second) devices.push_back(path);
        }
    }
    return devices;
}

std::vector<std::string> DefaultDevices(const char* portVariable) {
    std::vector<std::string> devices;
    std::set<std::string> seen;
    for (const std::string& path : FindSerialDevices(SerialDevicePatterns())) {
        seen.insert(RealPath(path));
        if (!IsUnusedUart(path)) devices.push_back(path);
    }
    // The device of ORVA_RFID_PORT, also when it is none of the patterns' (a pseudo-terminal,
    // a link that orva-rfid-sim keeps) or is not there.
    Options port;
    port.command = Command::kRead;
    std::string error;
    if (portVariable != nullptr && *portVariable != '\0' &&
        TakePortFromVariable(portVariable, &port, &error)) {
        const std::string path = port.portKind == PortKind::kPath
                                     ? port.devicePath
                                     : "/dev/ttyS" + std::to_string(port.portNumber - 1);
        const std::string real = RealPath(path);
        if (seen.insert(real.empty() ? path : real).second) devices.push_back(path);
    }
    return devices;
}

std::vector<SerialDevice> ListDevices(const std::vector<std::string>& given,
                                      const char* portVariable, Language language) {
    std::vector<SerialDevice> devices;
    for (const std::string& path : given.empty() ? DefaultDevices(portVariable) : given) {
        devices.push_back(DescribeDevice(path, DeviceRoots{}, language));
    }
    return devices;
}

std::vector<std::string> DefaultScanDevices(const char* portVariable) {
    return DefaultDevices(portVariable);
}

void SelectDevice(const std::string& device, Options* options) {
    options->portKind = PortKind::kPath;
    options->devicePath = device;
}

}  // namespace orva::cli
