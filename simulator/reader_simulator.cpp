#include "simulator/reader_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orva::sim {

namespace {

// 9600 baud with a start bit, 8 data bits and a stop bit: 10 bits a byte.
constexpr std::chrono::nanoseconds kByteTime(1'000'000'000LL * 10 / 9600);
// How long the half line of Fault::kHangup stays on the line before the device vanishes, so that
// the host has read it and is waiting for the rest when the hangup comes.
constexpr std::chrono::milliseconds kHangupDelay(50);

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void CloseFd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

}  // namespace

ReaderSimulator::ReaderSimulator(Options options)
    : options_(std::move(options)), model_(options_.version, options_.seed) {
    if (options_.tagPresent) model_.SetTag(options_.tag);
    model_.SetFault(options_.fault);
    lastTag_ = options_.tag;
    if (options_.lineIntervalMs < 1) options_.lineIntervalMs = 1;
}

ReaderSimulator::~ReaderSimulator() { Stop(); }

bool ReaderSimulator::Start(std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    if (thread_.joinable()) {
        *error = "already started";
        return false;
    }
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        *error = Errno("posix_openpt");
        return false;
    }
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        *error = Errno("pseudo-terminal setup");
        CloseDevice();
        return false;
    }
    devicePath_ = name;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    // The simulator holds the host side open itself, in raw mode, before any host comes: a host
    // that closes the port then never makes the device hang up, and no echo or line editing ever
    // touches the traffic, whatever state a host leaves the terminal in. It takes no lock on it,
    // so that the host's exclusive lock succeeds.
    slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) {
        *error = Errno("open pseudo-terminal");
        CloseDevice();
        return false;
    }
    struct termios tio;
    if (tcgetattr(slave_, &tio) != 0) {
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
    if (tcsetattr(slave_, TCSANOW, &tio) != 0) {
        *error = Errno("tcsetattr");
        CloseDevice();
        return false;
    }

    // Opens and closes of the device tell when the last host has gone, so that a stream can end
    // and its unread lines be discarded. Without inotify the simulator still works, but a stream
    // then runs on until the next host's wake-up string.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 && inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE) < 0) CloseFd(&watch_);

    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        *error = Errno("pipe");
        CloseDevice();
        return false;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];

    if (!options_.logPath.empty() && !log_.Open(options_.logPath, error)) {
        CloseDevice();
        return false;
    }
    if (!options_.linkPath.empty() && !link_.Create(options_.linkPath, devicePath_, error)) {
        log_.Close();
        CloseDevice();
        return false;
    }
    LogEvent("reader on " + devicePath_);
    stopping_ = false;
    thread_ = std::thread(&ReaderSimulator::Run, this);
    return true;
}

void ReaderSimulator::Stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        Wake();
        thread_.join();
        LogEvent("stopped");
    }
    CloseDevice();
    link_.Remove();
    log_.Close();
}

void ReaderSimulator::CloseDevice() {
    CloseFd(&watch_);
    CloseFd(&master_);
    CloseFd(&slave_);
    CloseFd(&wakeRead_);
    CloseFd(&wakeWrite_);
}

void ReaderSimulator::Wake() {
    if (wakeWrite_ >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = write(wakeWrite_, &byte, 1);
    }
}

void ReaderSimulator::LogEvent(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.Event(text);
}

void ReaderSimulator::InsertTag(Tag tag) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastTag_ = tag;
    model_.SetTag(std::move(tag));
    log_.Event("tag on (type " + std::to_string(lastTag_.type) + ")");
}

void ReaderSimulator::RemoveTag() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (model_.tag()) lastTag_ = *model_.tag();
    model_.SetTag(std::nullopt);
    log_.Event("tag off");
}

void ReaderSimulator::ReinsertTag() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!model_.tag()) model_.SetTag(lastTag_);
    log_.Event("tag on (type " + std::to_string(lastTag_.type) + ")");
}

void ReaderSimulator::SwapTag() {
    std::lock_guard<std::mutex> lock(mutex_);
    const Tag& old = model_.tag() ? *model_.tag() : lastTag_;
    Tag tag = Tag::Default(old.type, nextSerial_++);
    tag.passwords = old.passwords;
    lastTag_ = tag;
    model_.SetTag(std::move(tag));
    log_.Event("tag swap (type " + std::to_string(lastTag_.type) + ")");
}

std::optional<Tag> ReaderSimulator::CurrentTag() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return model_.tag();
}

void ReaderSimulator::SetFault(Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    model_.SetFault(fault);
    log_.Event(std::string("fault ") + FaultName(fault));
}

Fault ReaderSimulator::CurrentFault() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return model_.fault();
}

void ReaderSimulator::SetVersionLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    model_.SetVersionLine(line);
}

std::vector<std::string> ReaderSimulator::ReceivedCommands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void ReaderSimulator::ClearReceivedCommands() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

bool ReaderSimulator::WaitForCommands(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return received_.size() >= count; });
}

bool ReaderSimulator::Streaming() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return model_.Streaming() && !hungUp_;
}

int ReaderSimulator::HostOpenCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hostOpens_;
}

bool ReaderSimulator::WaitForHostOpenCount(int count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return hostOpens_ == count; });
}

bool ReaderSimulator::HungUp() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hungUp_;
}

void ReaderSimulator::Run() {
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        const bool paced = options_.paced;
        const bool wantWrite = !output_.empty() && (!paced || now >= NextPacedByte());
        pollfd fds[3] = {
            {wakeRead_, POLLIN, 0},
            {watch_, POLLIN, 0},
            {master_, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
        };
        // The wait is exact to the nanosecond: at 9600 baud a byte is due every 1.04 ms, and a
        // wait rounded to whole milliseconds would send the bytes in late pairs.
        const std::int64_t waitNs = PollTimeoutNs(now);
        timespec wait{static_cast<time_t>(waitNs / 1000000000), static_cast<long>(waitNs % 1000000000)};
        ppoll(fds, 3, waitNs < 0 ? nullptr : &wait, nullptr);
        char discard[64];
        while (read(wakeRead_, discard, sizeof discard) > 0) {
        }
        if (stopping_) break;

        // The host's bytes are taken before the open/close events: a close that came before
        // these bytes were written is then handled before them, and so never discards a reply
        // meant for the host that wrote them.
        std::string bytes;
        ReadHostBytes(&bytes);
        ReadOpenEvents();
        if (!bytes.empty()) {
            std::vector<std::string> commands;
            framer_.Feed(bytes.data(), bytes.size(), &commands);
            for (const std::string& command : commands) HandleCommand(command);
        }

        const Clock::time_point after = Clock::now();
        SendStreamLineIfDue(after);
        WriteOutput(after);
        if (hangupPending_ && output_.empty() && master_ >= 0) {
            if (hangupAt_ == Clock::time_point()) {
                hangupAt_ = after + kHangupDelay;
            } else if (after >= hangupAt_) {
                HangUp();
            }
        }
    }
}

std::int64_t ReaderSimulator::PollTimeoutNs(Clock::time_point now) const {
    if (master_ < 0) return -1;
    Clock::time_point next = Clock::time_point::max();
    if (!output_.empty()) {
        if (options_.paced) next = NextPacedByte();
    } else if (hangupPending_) {
        next = hangupAt_ == Clock::time_point() ? now : hangupAt_;
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        if (model_.Streaming()) next = nextLineAt_;
    }
    if (next == Clock::time_point::max()) return -1;
    if (next <= now) return 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count();
}

void ReaderSimulator::ReadHostBytes(std::string* bytes) {
    if (master_ < 0) return;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
    }
}

void ReaderSimulator::ReadOpenEvents() {
    if (watch_ < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(watch_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            std::lock_guard<std::mutex> lock(mutex_);
            if (event->mask & IN_OPEN) {
                ++hostOpens_;
            } else if ((event->mask & IN_CLOSE) && hostOpens_ > 0) {
                if (--hostOpens_ == 0) {
                    // The last host has gone: the stream ends and whatever it left unread is
                    // discarded, so that the next host does not meet stale lines.
                    model_.OnClientGone();
                    framer_.Reset();
                    output_.clear();
                    if (slave_ >= 0) tcflush(slave_, TCIFLUSH);
                }
            }
            changed_.notify_all();
        }
    }
}

void ReaderSimulator::HandleCommand(const std::string& command) {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(command);
    log_.Command(command);
    if (command == " ") {
        model_.OnSpace();
    } else {
        Enqueue(model_.OnLine(command));
        if (model_.Streaming()) {
            nextLineAt_ = Clock::now() + std::chrono::milliseconds(options_.lineIntervalMs);
        }
    }
    changed_.notify_all();
}

void ReaderSimulator::Enqueue(const std::string& bytes) {
    if (bytes.empty() || master_ < 0 || hangupPending_) return;
    std::string out = bytes;
    if (model_.fault() == Fault::kHangup) {
        // Half the line goes out; then the device vanishes (see Run).
        out.resize(std::max<size_t>(1, bytes.size() / 2));
        hangupPending_ = true;
        hangupAt_ = Clock::time_point();
    }
    if (output_.empty()) {
        // A paced line starts when the line has finished the last byte before it.
        const Clock::time_point now = Clock::now();
        pacedStart_ = std::max(now, NextPacedByte());
        pacedSent_ = 0;
    }
    output_ += out;
}

void ReaderSimulator::SendStreamLineIfDue(Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!model_.Streaming() || master_ < 0 || hangupPending_ || !output_.empty()) return;
    if (now < nextLineAt_) return;
    const auto interval = std::chrono::milliseconds(options_.lineIntervalMs);
    nextLineAt_ = std::max(nextLineAt_ + interval, now);
    if (HostQueued() >= kHostQueueLimit) return;
    Enqueue(model_.NextStreamLine());
}

int ReaderSimulator::HostQueued() const {
    int queued = 0;
    if (slave_ < 0 || ioctl(slave_, FIONREAD, &queued) != 0) return 0;
    return queued;
}

void ReaderSimulator::WriteOutput(Clock::time_point now) {
    if (output_.empty() || master_ < 0) return;
    size_t allowed = output_.size();
    if (options_.paced) {
        if (now < pacedStart_) return;
        const int64_t due = (now - pacedStart_) / kByteTime + 1;
        allowed = due > pacedSent_ ? std::min<size_t>(allowed, due - pacedSent_) : 0;
        if (allowed == 0) return;
    }
    const ssize_t n = write(master_, output_.data(), allowed);
    if (n <= 0) return;
    output_.erase(0, static_cast<size_t>(n));
    pacedSent_ += n;
}

ReaderSimulator::Clock::time_point ReaderSimulator::NextPacedByte() const {
    return pacedStart_ + pacedSent_ * kByteTime;
}

void ReaderSimulator::HangUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Closing the controlling side hangs the host's side up: its reads end, poll reports
    // POLLHUP and writes fail with EIO. The simulator's own handle goes too, so that nothing is
    // left of the device.
    CloseFd(&master_);
    CloseFd(&slave_);
    CloseFd(&watch_);
    hungUp_ = true;
    hangupPending_ = false;
    output_.clear();
    log_.Event("hangup: device closed");
    changed_.notify_all();
}

}  // namespace orva::sim
