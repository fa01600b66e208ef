// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/ticker.h"

namespace orva::cli {

Ticker::Ticker(StatusLine& status, std::function<std::string(double seconds)> text)
    : m_status(status), m_text(std::move(text)), m_start(std::chrono::steady_clock::now()) {
    // Without a thread the wait goes on without a status line.
    if (m_status.enabled()) m_worker = std::make_unique<Worker>([this] { Run(); });
}

Ticker::~Ticker() {
    m_stop.Raise();
    m_worker.reset();
    m_status.Clear();
}

void Ticker::Run() {
    do {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
        m_status.Show(m_text(elapsed.count()));
    } while (!m_stop.WaitFor(std::chrono::milliseconds(250)));
}

}  // namespace orva::cli
