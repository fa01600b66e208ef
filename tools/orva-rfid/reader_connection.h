// SPDX-License-Identifier: MIT
// The reader a command talks to: a control whose port is the user's port number, and on Linux
// also a device path mapped onto port 1, or a simulated reader started in-process and mapped
// onto port 1.
#pragma once

#include <memory>
#include <string>

#include "control/ORVA_RFIDCtrl.h"
#include "control/trace.h"
#include "tools/orva-rfid/options.h"

namespace orva::cli {

// The simulated reader started inside the tool, as the guided tour uses it.
class BuiltInReader {
  public:
    virtual ~BuiltInReader() = default;
    // The tag's password `number` (0 or 1) as the simulated tag holds it.
    virtual std::string Password(short number) const = 0;
    // Takes the tag out of the field and brings another one with other data.
    virtual void SwapTag() = 0;
};

// Checks that this platform can reach the reader that the options name, and brings port names
// to the form the platform uses. False, with the reason in `error`, for a usage error.
bool ResolvePortForPlatform(Options* options, std::string* error);

class ReaderConnection {
  public:
    ReaderConnection();
    ~ReaderConnection();
    ReaderConnection(const ReaderConnection&) = delete;
    ReaderConnection& operator=(const ReaderConnection&) = delete;

    // Chooses the port from the options and applies the tag type and the read count to the
    // control. With `simulatorByDefault`, no --port means a simulated reader. False, with the
    // reason in `error`, when the simulated reader cannot start.
    bool Prepare(const Options& options, bool simulatorByDefault, std::string* error);

    CORVA_RFIDCtrl& control() { return *m_control; }
    short port() const { return m_port; }
    // The simulated reader, or nullptr for a real port.
    BuiltInReader* Simulator();
    // The device the control opens for its port.
    std::string DevicePath() const;

  private:
    // The platform's half (reader_connection_linux.cpp, reader_connection_win32.cpp): the serial
    // platform that the control talks through, and the simulated reader.
    struct Backend;
    bool ChoosePort(PortKind kind, const Options& options, std::string* error);

    // Starts the trace of the control that a trace setting asks for; a problem with it is said
    // on standard error, and the command goes on without a trace.
    void StartTrace(const std::string& setting);

    std::unique_ptr<Backend> m_backend;
    // Around the backend's platform: the control's trace, once Prepare starts one.
    std::unique_ptr<TracingCommPlatform> m_trace;
    std::unique_ptr<CORVA_RFIDCtrl> m_control;  // after the trace, which it talks through
    short m_port = 1;
};

}  // namespace orva::cli
