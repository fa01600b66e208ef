#include "tools/orva-rfid/reader_connection.h"

namespace orva::cli {

bool ReaderConnection::Prepare(const Options& options, bool simulatorByDefault,
                               std::string* error) {
    PortKind kind = options.portKind;
    if (kind == PortKind::kDefault && simulatorByDefault) kind = PortKind::kSimulator;
    if (!ChoosePort(kind, options, error)) return false;
    m_control->SetTagType(options.tagType);
    m_control->SetReadCount(options.readCount);
    return true;
}

}  // namespace orva::cli
