#include "reader_connection.h"

namespace orva::cli {

bool ReaderConnection::Prepare(const Options& options, bool simulatorByDefault,
                               std::string* error) {
    PortKind kind = options.portKind;
    if (kind == PortKind::kDefault && simulatorByDefault) kind = PortKind::kSimulator;
    switch (kind) {
        case PortKind::kDefault:
            m_port = 1;
            break;
        case PortKind::kNumber:
            m_port = options.portNumber;
            break;
        case PortKind::kPath:
            // The path is only ever handed to open(), as the device of port 1.
            m_port = 1;
            m_platform.MapPort(m_port, options.devicePath);
            break;
        case PortKind::kSimulator: {
            orva::sim::Options simOptions;
            simOptions.tag = orva::sim::Tag::Default(options.tagType);
            m_simulator = std::make_unique<orva::sim::ReaderSimulator>(simOptions);
            std::string reason;
            if (!m_simulator->Start(&reason)) {
                *error = "cannot start the simulated reader: " + reason;
                m_simulator.reset();
                return false;
            }
            m_port = 1;
            m_platform.MapPort(m_port, m_simulator->DevicePath());
            break;
        }
    }
    m_control.SetTagType(options.tagType);
    m_control.SetReadCount(options.readCount);
    return true;
}

}  // namespace orva::cli
