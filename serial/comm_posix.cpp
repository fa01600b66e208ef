/*
 * Drives serial lines through termios, non-blocking descriptors and poll. A settings text is
 * parsed into a plain record by BuildSettings, and ApplySettings later turns that record into
 * termios flags on a port that Open has returned. Each handle points to a heap object with the
 * descriptor and its time-outs, which Read and Write turn into a deadline for their poll loops.
 * The mutex covers just the port map, so calls on one port need ordering by the caller, and Close
 * must come last because it frees the object.
 */
#include "serial/comm_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>

namespace orva {

namespace {

// An open port: its descriptor and the time-outs installed on it. The handle
// is a pointer to it, so reads and writes of many ports share no lock.
struct PosixPort {
    int fd;
    // SetTimeouts replaces this without a lock, so it must not run while a Read or Write uses the
    // same port.
    CommTimeouts timeouts;
};

// Callers compare the handle with INVALID_HANDLE_VALUE first, since that value points to no
// PosixPort.
PosixPort* Port(HANDLE handle) { return static_cast<PosixPort*>(handle); }

// B0 doubles as the mark for an unsupported rate. ParseSettingsText refuses it, which matters
// because setting B0 on a line means hanging up.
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

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads one number, returning false when there is none.
bool ReadNumber(const char*& p, long* value) {
    // strtol would skip leading blanks and take a plus sign; this test refuses both.
    if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '-') return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale value would look like a
    // failure.
    errno = 0;
    *value = std::strtol(p, &end, 10);
    if (end == p || errno != 0) return false;
    p = end;
    return true;
}

}  // namespace

// Accepts the whole text or nothing: *out is written only after the last check. "COM3:9600,N,8,1"
// gives port 3, baud 9600, parity 'n', 8 data bits and 1 stop bit. The port limit of 32767 keeps
// the number within a short.
bool ParseSettingsText(const char* text, ParsedSettings* out) {
    if (std::strncmp(text, "COM", 3) != 0) return false;
    const char* p = text + 3;
    long port = 0;
    // As on Windows: COM0 and negative numbers are refused.
    if (!ReadNumber(p, &port) || port < 1 || port > 32767 || *p++ != ':') return false;
    long baud = 0, data = 0, stop = 0;
    if (!ReadNumber(p, &baud) || *p++ != ',') return false;
    const char parity = static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
    // strchr also finds the terminating zero of its string, so a text that ends here needs its own
    // test. That test comes before *p++, which would otherwise read past the end.
    if (std::strchr("neoms", parity) == nullptr || parity == '\0' || *p++ != ',') return false;
    if (!ReadNumber(p, &data) || data < 5 || data > 8 || *p++ != ',') return false;
    if (!ReadNumber(p, &stop) || (stop != 1 && stop != 2) || *p != '\0') return false;
    if (SpeedFor(baud) == B0) return false;
    *out = ParsedSettings{static_cast<int>(port), baud, parity, static_cast<int>(data),
                          static_cast<int>(stop)};
    return true;
}

void PosixCommPlatform::MapPort(short port, std::string devicePath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paths[port] = std::move(devicePath);
}

std::string PosixCommPlatform::DevicePath(short port) const {
    // Held until the return value has been copied, so a concurrent MapPort cannot change the
    // string midway. Unmapped port 3 gives /dev/ttyS2.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_paths.find(port);
    if (it != m_paths.end()) return it->second;
    return "/dev/ttyS" + std::to_string(static_cast<int>(port) - 1);
}

bool PosixCommPlatform::BuildSettings(const char* text, CommSettings* settings) {
    ParsedSettings parsed;
    if (!ParseSettingsText(text, &parsed)) return false;
    static_assert(sizeof(ParsedSettings) <= sizeof(settings->record), "settings record too small");
    std::memcpy(settings->record, &parsed, sizeof parsed);
    return true;
}

HANDLE PosixCommPlatform::Open(short port) {
    if (port < 1) return INVALID_HANDLE_VALUE;
    const std::string path = DevicePath(port);
    // O_NONBLOCK keeps open from waiting for a carrier and leaves all waiting to poll. O_NOCTTY
    // stops the line from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor
    // out of programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    // Exclusive like a Windows comm port: a second open of a held port fails.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    // Until time-outs are installed, a read returns at once.
    return new PosixPort{fd, CommTimeouts{}};
}

bool PosixCommPlatform::ApplySettings(HANDLE port, const CommSettings& settings) {
    if (port == INVALID_HANDLE_VALUE) return false;
    ParsedSettings parsed;
    std::memcpy(&parsed, settings.record, sizeof parsed);
    const int fd = Port(port)->fd;
    termios tio;
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    // The size bits form one field, so the old value must be cleared before a new CSx is added.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem status lines, and CREAD enables the receiver.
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
    // PARODD only selects the kind of parity; PARENB is what turns it on.
    if (parsed.parity == 'o') tio.c_cflag |= PARENB | PARODD;
    if (parsed.stopBits == 2) tio.c_cflag |= CSTOPB;
    // With both at zero the driver never waits for bytes itself, so Read's poll alone decides how
    // long to wait.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = SpeedFor(parsed.baud);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

bool PosixCommPlatform::SetTimeouts(HANDLE port, const CommTimeouts& timeouts) {
    if (port == INVALID_HANDLE_VALUE) return false;
    Port(port)->timeouts = timeouts;
    return true;
}

bool PosixCommPlatform::Read(HANDLE port, void* buffer, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    if (port == INVALID_HANDLE_VALUE) return false;
    const int fd = Port(port)->fd;
    // The control's regimes: return what is there at once, else wait up to the
    // total constant for the first byte. Waiting comes first: on a raw line an
    // empty read costs a system call and tells nothing.
    const std::int64_t deadline = NowMs() + Port(port)->timeouts.ReadTotalTimeoutConstant;
    // The deadline is fixed before the loop, so retries don't extend it: with a constant of 500
    // ms, a signal after 200 ms leaves about 300. Once it has passed, poll still runs with zero
    // and picks up bytes already there. The first chunk ends the call, even if shorter than count.
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        const std::int64_t left = deadline - NowMs();
        const int ready = ::poll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (ready == 0) return true;  // nothing within the time-out
        const ssize_t n = ::read(fd, buffer, count);
        if (n > 0) {
            *got = static_cast<std::uint32_t>(n);
            return true;
        }
        // Readiness without a byte, a hang-up or a read error: the device is gone.
        if (n == 0 || (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    }
}

bool PosixCommPlatform::Write(HANDLE port, const void* bytes, std::uint32_t count,
                              std::uint32_t* written) {
    *written = 0;
    if (port == INVALID_HANDLE_VALUE) return false;
    const int fd = Port(port)->fd;
    const CommTimeouts timeouts = Port(port)->timeouts;
    // Both write values at zero mean no limit, and poll then waits with -1.
    const bool limited =
        timeouts.WriteTotalTimeoutMultiplier != 0 || timeouts.WriteTotalTimeoutConstant != 0;
    // The budget grows with the length: multiplier 2, constant 100 and 10 bytes give 120 ms. The
    // cast makes the product 64-bit, so it cannot wrap at 32 bits.
    const std::int64_t deadline =
        NowMs() + static_cast<std::int64_t>(timeouts.WriteTotalTimeoutMultiplier) * count +
        timeouts.WriteTotalTimeoutConstant;
    const char* p = static_cast<const char*>(bytes);
    std::uint32_t left = count;
    // The driver may take only part of the bytes, so the loop continues from where it stopped. On
    // failure *written still tells how many were accepted.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<std::uint32_t>(n);
            *written += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        int wait = -1;
        if (limited) {
            const std::int64_t rest = deadline - NowMs();
            if (rest <= 0) return false;
            wait = static_cast<int>(rest);
        }
        pollfd pfd{fd, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0) return false;
        if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    }
    return true;
}

// The handle dangles afterwards, so no other call may still be using it and it must not be closed
// twice.
void PosixCommPlatform::Close(HANDLE port) {
    if (port == INVALID_HANDLE_VALUE) return;
    const int fd = Port(port)->fd;
    ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    delete Port(port);
}

void PosixCommPlatform::SleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t PosixCommPlatform::MonotonicMs() { return NowMs(); }

CommPlatform& SystemCommPlatform() {
    // Built on the first call and shared by the whole process, so a port mapping made through it
    // applies to every user.
    static PosixCommPlatform platform;
    return platform;
}

}  // namespace orva
