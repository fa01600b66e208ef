// SPDX-License-Identifier: MIT
// Another program's read of a serial device, as a forgotten `cat` or a modem manager probing
// the port does it: the device opened before the control opens it (so the control's exclusive
// open does not keep it out), polled and read on a thread of its own, every byte taken thrown
// away.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace orva::testing {

class CompetingReader {
  public:
    explicit CompetingReader(const std::string& device)
        : m_fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        if (m_fd >= 0) m_thread = std::thread([this] { Run(); });
    }
    ~CompetingReader() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    CompetingReader(const CompetingReader&) = delete;
    CompetingReader& operator=(const CompetingReader&) = delete;

    bool opened() const { return m_fd >= 0; }
    long taken() const { return m_taken; }

  private:
    void Run() {
        char buffer[256];
        while (!m_stop) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0) continue;
            if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) return;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) m_taken += n;
        }
    }

    int m_fd;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_taken{0};
    std::thread m_thread;
};

}  // namespace orva::testing
