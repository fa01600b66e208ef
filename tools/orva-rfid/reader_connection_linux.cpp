// SPDX-License-Identifier: MIT
#include "serial/comm_linux.h"
#include "simulator/reader_simulator.h"
#include "tools/orva-rfid/interrupt.h"
#include "tools/orva-rfid/reader_connection.h"

namespace orva::cli {

namespace {

class SimulatedReader : public BuiltInReader {
  public:
    explicit SimulatedReader(const orva::sim::Options& options) : m_simulator(options) {}

    bool Start(std::string* reason) { return m_simulator.Start(reason); }
    std::string DevicePath() const { return m_simulator.DevicePath(); }

    std::string Password(short number) const override {
        const std::optional<orva::sim::Tag> tag = m_simulator.CurrentTag();
        return tag && (number == 0 || number == 1) ? tag->passwords[number] : std::string();
    }
    void SwapTag() override { m_simulator.SwapTag(); }

  private:
    orva::sim::ReaderSimulator m_simulator;
};

}  // namespace

struct ReaderConnection::Backend {
    LinuxCommPlatform platform;
    std::unique_ptr<SimulatedReader> simulator;
};

ReaderConnection::ReaderConnection()
    : m_backend(std::make_unique<Backend>()),
      m_trace(std::make_unique<TracingCommPlatform>(m_backend->platform)),
      m_control(std::make_unique<CORVA_RFIDCtrl>(*m_trace)) {
    // Once Ctrl-C or SIGTERM has set the flag (for the commands that install the handlers),
    // the platform ends its waits for the reader at once, so that watch and read --wait end
    // within a moment, through the control's own closing of the port.
    m_backend->platform.SetInterruptFlag(InterruptFlag());
}

ReaderConnection::~ReaderConnection() = default;

BuiltInReader* ReaderConnection::Simulator() { return m_backend->simulator.get(); }

std::string ReaderConnection::DevicePath() const { return m_backend->platform.DevicePath(m_port); }

// Every kind of port works here: device paths and the simulator's pseudo-terminal included.
bool ResolvePortForPlatform(Options*, std::string*) { return true; }

bool ReaderConnection::ChoosePort(PortKind kind, const Options& options, std::string* error) {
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
            m_backend->platform.MapPort(m_port, options.devicePath);
            break;
        case PortKind::kSimulator: {
            orva::sim::Options simOptions;
            simOptions.tag = orva::sim::Tag::Default(options.tagType);
            auto simulator = std::make_unique<SimulatedReader>(simOptions);
            std::string reason;
            if (!simulator->Start(&reason)) {
                *error = "cannot start the simulated reader: " + reason;
                return false;
            }
            m_port = 1;
            m_backend->platform.MapPort(m_port, simulator->DevicePath());
            m_backend->simulator = std::move(simulator);
            break;
        }
    }
    return true;
}

}  // namespace orva::cli
