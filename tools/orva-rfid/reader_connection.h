// The reader a command talks to: a control whose port is the user's port number, a device path
// mapped onto port 1, or a simulated reader started in-process and mapped onto port 1.
#pragma once

#include <memory>
#include <string>

#include "ORVA_RFIDCtrl.h"
#include "comm_posix.h"
#include "options.h"
#include "reader_simulator.h"

namespace orva::cli {

// Exit status when the simulated reader cannot start, or when scan finds no reader: the
// control's "Port not opened".
constexpr int kExitNoReader = RFID_E_PORTOPEN;

class ReaderConnection {
  public:
    ReaderConnection() = default;
    ReaderConnection(const ReaderConnection&) = delete;
    ReaderConnection& operator=(const ReaderConnection&) = delete;

    // Chooses the port from the options and applies the tag type and the read count to the
    // control. With `simulatorByDefault`, no --port means a simulated reader. False, with the
    // reason in `error`, when the simulated reader cannot start.
    bool Prepare(const Options& options, bool simulatorByDefault, std::string* error);

    CORVA_RFIDCtrl& Control() { return m_control; }
    short Port() const { return m_port; }
    // The simulated reader, or nullptr for a real port.
    orva::sim::ReaderSimulator* Simulator() { return m_simulator.get(); }
    // The device the control opens for its port.
    std::string DevicePath() const { return m_platform.DevicePath(m_port); }

  private:
    // Declared before the control, which keeps a reference to it.
    PosixCommPlatform m_platform;
    std::unique_ptr<orva::sim::ReaderSimulator> m_simulator;
    CORVA_RFIDCtrl m_control{m_platform};
    short m_port = 1;
};

}  // namespace orva::cli
