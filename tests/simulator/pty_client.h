// SPDX-License-Identifier: MIT
// A minimal host for the simulated reader: opens its device the way the control opens a serial
// port and reads reply lines with poll time-outs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>

namespace orva::sim::testing {

class PtyClient {
  public:
    enum class Result { kLine, kSilent, kGone };

    explicit PtyClient(const std::string& path) {
        m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) return;
        struct termios tio;
        if (flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ioctl(m_fd, TIOCEXCL) != 0 ||
            tcgetattr(m_fd, &tio) != 0) {
            Close();
            return;
        }
        cfmakeraw(&tio);
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (tcsetattr(m_fd, TCSANOW, &tio) != 0) Close();
    }
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;
    ~PtyClient() { Close(); }

    bool IsOpen() const { return m_fd >= 0; }

    void Close() {
        if (m_fd < 0) return;
        ioctl(m_fd, TIOCNXCL);
        close(m_fd);
        m_fd = -1;
    }

    // False when the bytes could not all be written.
    bool Send(const std::string& text) {
        return m_fd >= 0 &&
               write(m_fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // Reads one byte, waiting at most `timeoutMs`.
    Result ReadByte(char* byte, int timeoutMs) {
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, timeoutMs);
        if (ready == 0) return Result::kSilent;
        if (ready < 0 || (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) return Result::kGone;
        const ssize_t n = read(m_fd, byte, 1);
        if (n == 1) return Result::kLine;
        if (n < 0 && errno == EAGAIN) return Result::kSilent;
        return Result::kGone;  // 0 after readiness, or EIO
    }

    // Reads a reply line up to its CR LF, which is not stored; `line` keeps the bytes read also
    // when the line stays incomplete.
    Result ReadLine(std::string* line, int byteTimeoutMs = 1000) {
        line->clear();
        for (;;) {
            char byte;
            const Result result = ReadByte(&byte, byteTimeoutMs);
            if (result != Result::kLine) return result;
            *line += byte;
            if (line->size() >= 2 && line->compare(line->size() - 2, 2, "\r\n") == 0) {
                line->resize(line->size() - 2);
                return Result::kLine;
            }
        }
    }

    // Reads at least `count` bytes; fewer when the line falls silent or the device goes.
    std::string ReadBytes(size_t count, int byteTimeoutMs = 1000) {
        std::string bytes;
        char byte;
        while (bytes.size() < count && ReadByte(&byte, byteTimeoutMs) == Result::kLine) {
            bytes += byte;
        }
        return bytes;
    }

    // Everything that arrives until the line has been quiet for `quietMs`, as a drain does.
    std::string Drain(int quietMs) {
        std::string bytes;
        char byte;
        while (ReadByte(&byte, quietMs) == Result::kLine) bytes += byte;
        return bytes;
    }

    // The start of every transaction: the wake-up string, then a drain.
    void WakeUp() {
        Send(" ");
        Drain(50);
    }

  private:
    int m_fd = -1;
};

}  // namespace orva::sim::testing
