// SPDX-License-Identifier: MIT
#include "simulator/reader_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/ioctl.h>

namespace orva::sim {

namespace {

// 9600 baud with a start bit, 8 data bits and a stop bit: 10 bits a byte.
constexpr std::chrono::nanoseconds kByteTime(1'000'000'000LL * 10 / 9600);
// How long the half line of Fault::kHangup stays on the line before the device vanishes, so that
// the host has read it and is waiting for the rest when the hangup comes.
constexpr std::chrono::milliseconds kHangupDelay(50);

std::int64_t MicrosecondsOf(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// Raises *longest to value (written by the reader's thread, read by the test's).
void KeepLongest(std::atomic<std::int64_t>* longest, std::int64_t value) {
    std::int64_t seen = longest->load();
    while (value > seen && !longest->compare_exchange_weak(seen, value)) {
    }
}

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void CloseFd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

}  // namespace

ReaderSimulator::ReaderSimulator(Options options)
    : m_options(std::move(options)), m_model(m_options.version, m_options.seed) {
    if (m_options.tagPresent) m_model.SetTag(m_options.tag);
    m_model.SetFault(m_options.fault);
    m_lastTag = m_options.tag;
    if (m_options.lineIntervalMs < 1) m_options.lineIntervalMs = 1;
}

ReaderSimulator::~ReaderSimulator() { Stop(); }

bool ReaderSimulator::Start(std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    if (m_thread.joinable()) {
        *error = "already started";
        return false;
    }
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) {
        *error = Errno("posix_openpt");
        return false;
    }
    char name[128];
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname_r(m_master, name, sizeof name) != 0) {
        *error = Errno("pseudo-terminal setup");
        CloseDevice();
        return false;
    }
    m_devicePath = name;
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);

    // The simulator holds the host side open itself, in raw mode, before any host comes: a host
    // that closes the port then never makes the device hang up, and no echo or line editing ever
    // touches the traffic, whatever state a host leaves the terminal in. It takes no lock on it,
    // so that the host's exclusive lock succeeds.
    m_slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0) {
        *error = Errno("open pseudo-terminal");
        CloseDevice();
        return false;
    }
    struct termios tio;
    if (tcgetattr(m_slave, &tio) != 0) {
        *error = Errno("tcgetattr");
        CloseDevice();
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(m_slave, TCSANOW, &tio) != 0) {
        *error = Errno("tcsetattr");
        CloseDevice();
        return false;
    }

    // Opens and closes of the device tell when the last host has gone, so that a stream can end
    // and its unread lines be discarded. Without inotify the simulator still works, but a stream
    // then runs on until the next host's wake-up string.
    m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 && inotify_add_watch(m_watch, name, IN_OPEN | IN_CLOSE) < 0) CloseFd(&m_watch);

    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        *error = Errno("pipe");
        CloseDevice();
        return false;
    }
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];

    if (!m_options.logPath.empty() && !m_log.Open(m_options.logPath, error)) {
        CloseDevice();
        return false;
    }
    if (!m_options.linkPath.empty() && !m_link.Create(m_options.linkPath, m_devicePath, error)) {
        m_log.Close();
        CloseDevice();
        return false;
    }
    LogEvent("reader on " + m_devicePath);
    m_stopping = false;
    m_thread = std::thread(&ReaderSimulator::Run, this);
    return true;
}

void ReaderSimulator::Stop() {
    if (m_thread.joinable()) {
        m_stopping = true;
        Wake();
        m_thread.join();
        LogEvent("stopped");
    }
    CloseDevice();
    m_link.Remove();
    m_log.Close();
}

void ReaderSimulator::CloseDevice() {
    CloseFd(&m_watch);
    CloseFd(&m_master);
    CloseFd(&m_slave);
    CloseFd(&m_wakeRead);
    CloseFd(&m_wakeWrite);
}

void ReaderSimulator::Wake() {
    if (m_wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = write(m_wakeWrite, &byte, 1);
    }
}

void ReaderSimulator::LogEvent(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.Event(text);
}

void ReaderSimulator::InsertTag(Tag tag) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastTag = tag;
    m_model.SetTag(std::move(tag));
    m_log.Event("tag on (type " + std::to_string(m_lastTag.type) + ")");
}

void ReaderSimulator::RemoveTag() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_model.tag()) m_lastTag = *m_model.tag();
    m_model.SetTag(std::nullopt);
    m_log.Event("tag off");
}

void ReaderSimulator::ReinsertTag() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_model.tag()) m_model.SetTag(m_lastTag);
    m_log.Event("tag on (type " + std::to_string(m_lastTag.type) + ")");
}

void ReaderSimulator::SwapTag() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Tag& old = m_model.tag() ? *m_model.tag() : m_lastTag;
    Tag tag = Tag::Default(old.type, m_nextSerial++);
    tag.passwords = old.passwords;
    m_lastTag = tag;
    m_model.SetTag(std::move(tag));
    m_log.Event("tag swap (type " + std::to_string(m_lastTag.type) + ")");
}

std::optional<Tag> ReaderSimulator::CurrentTag() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.tag();
}

void ReaderSimulator::SetFault(Fault fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model.SetFault(fault);
    m_log.Event(std::string("fault ") + FaultName(fault));
}

Fault ReaderSimulator::CurrentFault() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.fault();
}

void ReaderSimulator::SetVersionLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model.SetVersionLine(line);
}

std::vector<std::string> ReaderSimulator::ReceivedCommands() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<std::string>(m_received.begin(), m_received.end());
}

void ReaderSimulator::ClearReceivedCommands() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
    m_receivedCount = 0;
}

bool ReaderSimulator::WaitForCommands(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_receivedCount >= count; });
}

bool ReaderSimulator::Streaming() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.Streaming() && !m_hungUp;
}

int ReaderSimulator::HostOpenCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hostOpens;
}

bool ReaderSimulator::WaitForHostOpenCount(int count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_hostOpens == count; });
}

std::chrono::microseconds ReaderSimulator::LongestPauseBetweenWrites() const {
    std::int64_t longest = m_longestPauseUs.load();
    const std::int64_t last = m_lastWriteUs.load();
    if (last != 0) longest = std::max(longest, MicrosecondsOf(Clock::now()) - last);
    return std::chrono::microseconds(longest);
}

void ReaderSimulator::ResetLongestPause() { m_longestPauseUs = 0; }

bool ReaderSimulator::HungUp() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hungUp;
}

void ReaderSimulator::Run() {
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        const bool paced = m_options.paced;
        const bool wantWrite = !m_output.empty() && (!paced || now >= NextPacedByte());
        pollfd fds[3] = {
            {m_wakeRead, POLLIN, 0},
            {m_watch, POLLIN, 0},
            {m_master, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
        };
        // The wait is exact to the nanosecond: at 9600 baud a byte is due every 1.04 ms, and a
        // wait rounded to whole milliseconds would send the bytes in late pairs.
        const std::int64_t waitNs = PollTimeoutNs(now);
        timespec wait{static_cast<time_t>(waitNs / 1000000000),
                      static_cast<long>(waitNs % 1000000000)};
        ppoll(fds, 3, waitNs < 0 ? nullptr : &wait, nullptr);
        char discard[64];
        while (read(m_wakeRead, discard, sizeof discard) > 0) {
        }
        if (m_stopping) break;

        // The host's bytes are taken before the open/close events: a close that came before
        // these bytes were written is then handled before them, and so never discards a reply
        // meant for the host that wrote them.
        std::string bytes;
        ReadHostBytes(&bytes);
        ReadOpenEvents();
        if (!bytes.empty()) {
            std::vector<std::string> commands;
            m_framer.Feed(bytes.data(), bytes.size(), &commands);
            for (const std::string& command : commands) HandleCommand(command);
        }

        const Clock::time_point after = Clock::now();
        SendStreamLineIfDue(after);
        WriteOutput(after);
        if (m_hangupPending && m_output.empty() && m_master >= 0) {
            if (m_hangupAt == Clock::time_point()) {
                m_hangupAt = after + kHangupDelay;
            } else if (after >= m_hangupAt) {
                HangUp();
            }
        }
    }
}

std::int64_t ReaderSimulator::PollTimeoutNs(Clock::time_point now) const {
    if (m_master < 0) return -1;
    Clock::time_point next = Clock::time_point::max();
    if (!m_output.empty()) {
        if (m_options.paced) next = NextPacedByte();
    } else if (m_hangupPending) {
        next = m_hangupAt == Clock::time_point() ? now : m_hangupAt;
    } else {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_model.Streaming()) next = m_nextLineAt;
    }
    if (next == Clock::time_point::max()) return -1;
    if (next <= now) return 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count();
}

void ReaderSimulator::ReadHostBytes(std::string* bytes) {
    if (m_master < 0) return;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
    }
}

void ReaderSimulator::ReadOpenEvents() {
    if (m_watch < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_watch, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (event->mask & IN_OPEN) {
                ++m_hostOpens;
            } else if ((event->mask & IN_CLOSE) && m_hostOpens > 0) {
                if (--m_hostOpens == 0) {
                    // The last host has gone: the stream ends and whatever it left unread is
                    // discarded, so that the next host does not meet stale lines.
                    m_model.OnClientGone();
                    m_framer.Reset();
                    m_output.clear();
                    if (m_slave >= 0) tcflush(m_slave, TCIFLUSH);
                }
            }
            m_changed.notify_all();
        }
    }
}

void ReaderSimulator::HandleCommand(const std::string& command) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.push_back(command);
    if (m_received.size() > kCommandsKept) m_received.pop_front();
    ++m_receivedCount;
    m_log.Command(command);
    if (command == " ") {
        m_model.OnSpace();
    } else {
        Enqueue(m_model.OnLine(command));
        if (m_model.Streaming()) {
            m_nextLineAt = Clock::now() + std::chrono::milliseconds(m_options.lineIntervalMs);
        }
    }
    m_changed.notify_all();
}

void ReaderSimulator::Enqueue(const std::string& bytes) {
    if (bytes.empty() || m_master < 0 || m_hangupPending) return;
    std::string out = bytes;
    if (m_model.fault() == Fault::kHangup) {
        // Half the line goes out; then the device vanishes (see Run).
        out.resize(std::max<size_t>(1, bytes.size() / 2));
        m_hangupPending = true;
        m_hangupAt = Clock::time_point();
    }
    if (m_output.empty()) {
        // A paced line starts when the line has finished the last byte before it.
        const Clock::time_point now = Clock::now();
        m_pacedStart = std::max(now, NextPacedByte());
        m_pacedSent = 0;
    }
    m_output += out;
    m_log.Reply(out);
}

void ReaderSimulator::SendStreamLineIfDue(Clock::time_point now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_model.Streaming() || m_master < 0 || m_hangupPending || !m_output.empty()) return;
    if (now < m_nextLineAt) return;
    const auto interval = std::chrono::milliseconds(m_options.lineIntervalMs);
    m_nextLineAt = std::max(m_nextLineAt + interval, now);
    if (HostQueued() >= kHostQueueLimit) return;
    Enqueue(m_model.NextStreamLine());
}

int ReaderSimulator::HostQueued() const {
    int queued = 0;
    if (m_slave < 0 || ioctl(m_slave, FIONREAD, &queued) != 0) return 0;
    return queued;
}

void ReaderSimulator::WriteOutput(Clock::time_point now) {
    if (m_output.empty() || m_master < 0) return;
    size_t allowed = m_output.size();
    if (m_options.paced) {
        if (now < m_pacedStart) return;
        const int64_t due = (now - m_pacedStart) / kByteTime + 1;
        allowed = due > m_pacedSent ? std::min<size_t>(allowed, due - m_pacedSent) : 0;
        if (allowed == 0) return;
    }
    const ssize_t n = write(m_master, m_output.data(), allowed);
    if (n <= 0) return;
    // The time of the write itself: the thread may have stalled since `now`.
    const std::int64_t nowUs = MicrosecondsOf(Clock::now());
    const std::int64_t last = m_lastWriteUs.exchange(nowUs);
    if (last != 0) KeepLongest(&m_longestPauseUs, nowUs - last);
    m_output.erase(0, static_cast<size_t>(n));
    m_pacedSent += n;
}

ReaderSimulator::Clock::time_point ReaderSimulator::NextPacedByte() const {
    return m_pacedStart + m_pacedSent * kByteTime;
}

void ReaderSimulator::HangUp() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closing the controlling side hangs the host's side up: its reads end, poll reports
    // POLLHUP and writes fail with EIO. The simulator's own handle goes too, so that nothing is
    // left of the device.
    CloseFd(&m_master);
    CloseFd(&m_slave);
    CloseFd(&m_watch);
    m_hungUp = true;
    m_hangupPending = false;
    m_output.clear();
    m_log.Event("hangup: device closed");
    m_changed.notify_all();
}

}  // namespace orva::sim
