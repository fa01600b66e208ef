// SPDX-License-Identifier: MIT
#include "serial/comm_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace orva {

namespace {

// An open port: its descriptor and the time-outs installed on it. The handle
// is a pointer to it, so reads and writes of many ports share no lock.
struct LinuxPort {
    int fd;
    CommTimeouts timeouts;
    std::string device;  // the path it was opened by, for the reason of a failure
    int inputTaken = 0;  // readiness without a byte since the open
};

// Readiness without a byte this often since the open means that another process reads the
// device too: once can be a race with a single probe, this often is a program that stays.
constexpr int kInputTakenForShared = 3;

LinuxPort* Port(HANDLE handle) { return static_cast<LinuxPort*>(handle); }

speed_t SpeedFor(long baud) {
    switch (baud) {
        case 110:
            return B110;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::int64_t kNsPerSecond = 1000000000;

// Waits run to nanosecond deadlines on the monotonic clock: a deadline in whole milliseconds,
// rounded up by poll(), would make every time-out and pause end up to a millisecond late.
std::int64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

std::int64_t NowMs() { return NowNs() / kNsPerMs; }

timespec TimespecOf(std::int64_t ns) {
    if (ns < 0) ns = 0;
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
    t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    return t;
}

// Whether the node a port was opened by still names the open device.
bool DeviceStillThere(int fd, const std::string& device) {
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) != 0 || ::stat(device.c_str(), &named) != 0) return false;
    return open.st_rdev == named.st_rdev;
}

// Reads one number, returning false when there is none.
bool ReadNumber(const char*& p, long* value) {
    if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '-') return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(p, &end, 10);
    if (end == p || errno != 0) return false;
    p = end;
    return true;
}

}  // namespace

bool ParseSettingsText(const char* text, ParsedSettings* out) {
    if (std::strncmp(text, "COM", 3) != 0) return false;
    const char* p = text + 3;
    long port = 0;
    // As on Windows: COM0 and negative numbers are refused.
    if (!ReadNumber(p, &port) || port < 1 || port > 32767 || *p++ != ':') return false;
    long baud = 0, data = 0, stop = 0;
    if (!ReadNumber(p, &baud) || *p++ != ',') return false;
    const char parity = static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
    if (std::strchr("neoms", parity) == nullptr || parity == '\0' || *p++ != ',') return false;
    if (!ReadNumber(p, &data) || data < 5 || data > 8 || *p++ != ',') return false;
    if (!ReadNumber(p, &stop) || (stop != 1 && stop != 2) || *p != '\0') return false;
    if (SpeedFor(baud) == B0) return false;
    *out = ParsedSettings{static_cast<int>(port), baud, parity, static_cast<int>(data),
                          static_cast<int>(stop)};
    return true;
}

void LinuxCommPlatform::MapPort(short port, std::string devicePath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paths[port] = std::move(devicePath);
}

std::string LinuxCommPlatform::DevicePath(short port) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_paths.find(port);
    if (it != m_paths.end()) return it->second;
    return "/dev/ttyS" + std::to_string(static_cast<int>(port) - 1);
}

bool LinuxCommPlatform::BuildSettings(const char* text, CommSettings* settings) {
    ParsedSettings parsed;
    if (!ParseSettingsText(text, &parsed)) return false;
    static_assert(sizeof(ParsedSettings) <= sizeof(settings->record), "settings record too small");
    std::memcpy(settings->record, &parsed, sizeof parsed);
    return true;
}

HANDLE LinuxCommPlatform::Open(short port) {
    if (port < 1) return INVALID_HANDLE_VALUE;
    const std::string path = DevicePath(port);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        RecordFailure(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    // Exclusive like a Windows comm port: a second open of a held port fails.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        // A lock held by another open file is the port in use, which TIOCEXCL reports as
        // EBUSY from open() itself.
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        RecordFailure(error, path);
        return INVALID_HANDLE_VALUE;
    }
    RecordFailure(0, std::string());
    // Until time-outs are installed, a read returns at once.
    return new LinuxPort{fd, CommTimeouts{}, path};
}

bool LinuxCommPlatform::ApplySettings(HANDLE port, const CommSettings& settings) {
    if (port == INVALID_HANDLE_VALUE) return false;
    ParsedSettings parsed;
    std::memcpy(&parsed, settings.record, sizeof parsed);
    const int fd = Port(port)->fd;
    termios tio;
    if (::tcgetattr(fd, &tio) != 0) return FailOn(port, errno);
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    switch (parsed.dataBits) {
        case 5:
            tio.c_cflag |= CS5;
            break;
        case 6:
            tio.c_cflag |= CS6;
            break;
        case 7:
            tio.c_cflag |= CS7;
            break;
        default:
            tio.c_cflag |= CS8;
            break;
    }
    if (parsed.parity == 'e') tio.c_cflag |= PARENB;
    if (parsed.parity == 'o') tio.c_cflag |= PARENB | PARODD;
    if (parsed.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = SpeedFor(parsed.baud);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return FailOn(port, errno);
    return true;
}

bool LinuxCommPlatform::SetTimeouts(HANDLE port, const CommTimeouts& timeouts) {
    if (port == INVALID_HANDLE_VALUE) return false;
    Port(port)->timeouts = timeouts;
    return true;
}

bool LinuxCommPlatform::Read(HANDLE port, void* buffer, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    if (port == INVALID_HANDLE_VALUE) return false;
    const int fd = Port(port)->fd;
    // An interrupt that the owner asked to watch fails the read like a vanished device, so
    // that the transaction gives up at once instead of repeating attempts.
    if (InterruptRequested()) return FailOn(port, EINTR);
    // The control's regimes: return what is there at once, else wait up to the
    // total constant for the first byte. Waiting comes first: on a raw line an
    // empty read costs a system call and tells nothing.
    const std::int64_t deadline =
        NowNs() +
        static_cast<std::int64_t>(Port(port)->timeouts.ReadTotalTimeoutConstant) * kNsPerMs;
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        const timespec left = TimespecOf(deadline - NowNs());
        const int ready = ::ppoll(&pfd, 1, &left, nullptr);
        if (ready < 0) {
            if (errno != EINTR) return FailOn(port, errno);
            if (InterruptRequested()) return FailOn(port, EINTR);
            continue;
        }
        if (ready == 0) return true;  // nothing within the time-out
        const ssize_t n = ::read(fd, buffer, count);
        if (n > 0) {
            *got = static_cast<std::uint32_t>(n);
            return true;
        }
        // A hang-up, an error on the line or a read error: the device is gone.
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) return FailOn(port, n < 0 ? errno : EIO);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return FailOn(port, errno);
        }
        // Readiness without a byte: another process that has the device open took the bytes,
        // unless the device node itself has gone. Nothing for us yet; the wait goes on.
        if (!DeviceStillThere(fd, Port(port)->device)) return FailOn(port, EIO);
        if (++Port(port)->inputTaken == kInputTakenForShared) RecordTaken(Port(port)->device);
    }
}

bool LinuxCommPlatform::Write(HANDLE port, const void* bytes, std::uint32_t count,
                              std::uint32_t* written) {
    *written = 0;
    if (port == INVALID_HANDLE_VALUE) return false;
    const int fd = Port(port)->fd;
    const CommTimeouts timeouts = Port(port)->timeouts;
    const bool limited =
        timeouts.WriteTotalTimeoutMultiplier != 0 || timeouts.WriteTotalTimeoutConstant != 0;
    const std::int64_t deadline =
        NowMs() + static_cast<std::int64_t>(timeouts.WriteTotalTimeoutMultiplier) * count +
        timeouts.WriteTotalTimeoutConstant;
    const char* p = static_cast<const char*>(bytes);
    std::uint32_t left = count;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<std::uint32_t>(n);
            *written += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return FailOn(port, errno);
        }
        int wait = -1;
        if (limited) {
            const std::int64_t rest = deadline - NowMs();
            if (rest <= 0) return false;
            wait = static_cast<int>(rest);
        }
        pollfd pfd{fd, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0 && errno != EINTR) return FailOn(port, errno);
        if (ready == 0) return false;  // the time-out: no reason of the system's
        if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) return FailOn(port, EIO);
    }
    return true;
}

void LinuxCommPlatform::Close(HANDLE port) {
    if (port == INVALID_HANDLE_VALUE) return;
    const int fd = Port(port)->fd;
    ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    delete Port(port);
}

void LinuxCommPlatform::SleepMs(std::uint32_t ms) {
    const timespec until = TimespecOf(NowNs() + static_cast<std::int64_t>(ms) * kNsPerMs);
    while (!InterruptRequested() &&
           ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

std::int64_t LinuxCommPlatform::MonotonicMs() { return NowMs(); }

void LinuxCommPlatform::SetInterruptFlag(const volatile std::sig_atomic_t* flag) {
    m_interrupt = flag;
}

bool LinuxCommPlatform::InterruptRequested() const {
    return m_interrupt != nullptr && *m_interrupt != 0;
}

OsError LinuxCommPlatform::LastOsError() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

void LinuxCommPlatform::RecordFailure(int error, const std::string& device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastError = OsError{error, device, false};
}

void LinuxCommPlatform::RecordTaken(const std::string& device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastError = OsError{0, device, true};
}

bool LinuxCommPlatform::FailOn(HANDLE port, int error) {
    RecordFailure(error, Port(port)->device);
    return false;
}

std::string OsErrorText(long code) {
    char buffer[256];
    // The GNU strerror_r, which may return a static text instead of filling the buffer.
    const char* text = ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    return text != nullptr ? text : "error " + std::to_string(code);
}

CommPlatform& SystemCommPlatform() {
    static LinuxCommPlatform platform;
    return platform;
}

}  // namespace orva
