#include "ticker.h"

namespace orva::cli {

Ticker::Ticker(StatusLine& status, std::function<std::string(double seconds)> text)
    : m_status(status), m_text(std::move(text)), m_start(std::chrono::steady_clock::now()) {
    if (m_status.Enabled()) m_thread = std::thread(&Ticker::Run, this);
}

Ticker::~Ticker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_status.Clear();
}

void Ticker::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
        m_status.Show(m_text(elapsed.count()));
        m_stop.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_stopping; });
    }
}

}  // namespace orva::cli
