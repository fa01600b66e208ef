// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/output.h"
#include "tools/orva-rfid/reader_connection.h"

namespace orva::cli {

namespace {

// Turns the port a user names on Windows into a COM number and refuses the simulated reader.
// ResolvePortForPlatform has to run first, because it rewrites paths in the options to numbers;
// ChoosePort then copies the number into m_port, and DevicePath formats it back as a name.
const char kNoSimulator[] =
    "the built-in simulated reader needs a POSIX pseudo-terminal; start orva-rfid-sim on Linux, "
    "or give --port";

// "n", "COMn" or "\\.\COMn" as a port number.
std::optional<short> WindowsPortNumber(const std::string& text) {
    static const std::string kDevicePrefix = "\\\\.\\";
    if (text.compare(0, kDevicePrefix.size(), kDevicePrefix) == 0) {
        return PortNumberOf(text.substr(kDevicePrefix.size()));
    }
    return PortNumberOf(text);
}

}  // namespace

// The control talks through the system's serial platform: port n is COMn.
struct ReaderConnection::Backend {};

// m_control is built from *m_trace, so m_trace has to be initialized before it; the order in which
// the class declares the members decides that, not the order of this list.
ReaderConnection::ReaderConnection()
    : m_backend(std::make_unique<Backend>()),
      m_trace(std::make_unique<TracingCommPlatform>(SystemCommPlatform())),
      m_control(std::make_unique<CORVA_RFIDCtrl>(*m_trace)) {}

ReaderConnection::~ReaderConnection() = default;

BuiltInReader* ReaderConnection::Simulator() { return nullptr; }

std::string ReaderConnection::DevicePath() const { return "COM" + std::to_string(m_port); }

bool ResolvePortForPlatform(Options* options, std::string* error) {
    // demo without a port counts as a request for the simulator, so it is refused here as well.
    if (options->portKind == PortKind::kSimulator ||
        (options->command == Command::kDemo && options->portKind == PortKind::kDefault)) {
        *error = kNoSimulator;
        return false;
    }
    if (options->portKind == PortKind::kPath) {
        const std::optional<short> port = WindowsPortNumber(options->devicePath);
        if (!port) {
            *error = "on Windows the port is a number n or COMn, not " +
                     QuotedArgument(options->devicePath);
            return false;
        }
        // From here on the path form is gone: "\\.\COM7" leaves as kNumber with port 7 and an
        // empty devicePath.
        options->portKind = PortKind::kNumber;
        options->portNumber = *port;
        options->devicePath.clear();
    }
    for (std::string& device : options->devices) {
        const std::optional<short> port = WindowsPortNumber(device);
        if (!port) {
            *error = std::string(options->command == Command::kList ? "list" : "scan") +
                     ": on Windows a port is a number n or COMn, not " + QuotedArgument(device);
            return false;
        }
        // Entries are rewritten in place, so "7" and "\\.\COM7" both end as "COM7"; when a later
        // entry fails, the earlier ones stay rewritten.
        device = "COM" + std::to_string(*port);
    }
    return true;
}

bool ReaderConnection::ChoosePort(PortKind kind, const Options& options, std::string* error) {
    switch (kind) {
        case PortKind::kDefault:
            m_port = 1;
            return true;
        case PortKind::kNumber:
            m_port = options.portNumber;
            return true;
        case PortKind::kPath:
        case PortKind::kSimulator:
            // ResolvePortForPlatform turns these away as usage errors before.
            break;
    }
    *error = kind == PortKind::kPath ? "on Windows the port is a number n or COMn" : kNoSimulator;
    return false;
}

}  // namespace orva::cli
