// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "serial/comm_platform.h"
#include "serial/trace_io.h"

namespace orva {

namespace {

// Appends trace text through a raw file descriptor, with no user-space buffer that could split or
// delay a line. Open yields an object that closes its descriptor on destruction, while
// StandardError borrows the process's descriptor and leaves it open. The failing calls put the
// text of errno in `reason`, which must not be null.
class FdFile : public AppendFile {
  public:
    FdFile(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    ~FdFile() override {
        if (m_owned) ::close(m_fd);
    }
    FdFile(const FdFile&) = delete;
    FdFile& operator=(const FdFile&) = delete;

    bool Append(const std::string& text, std::string* reason) override {
        // One write with O_APPEND: the whole line lands at the end at once. A short write (a
        // full disk) or an error ends the trace; the rest of a line is never written later.
        for (;;) {
            const ssize_t n = ::write(m_fd, text.data(), text.size());
            if (n == static_cast<ssize_t>(text.size())) return true;
            // A signal that interrupts before a byte is written gives EINTR, so the retry cannot
            // duplicate text.
            if (n < 0 && errno == EINTR) continue;
            *reason = n < 0 ? OsErrorText(errno) : "the line was written only in part";
            return false;
        }
    }

    std::uint64_t Size() override {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
        return static_cast<std::uint64_t>(st.st_size);
    }

  private:
    int m_fd;
    bool m_owned;
};

}  // namespace

std::unique_ptr<AppendFile> AppendFile::Open(const std::string& path, std::string* reason) {
    // O_CLOEXEC keeps the descriptor out of executed programs; O_NOCTTY stops a terminal path from
    // becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        *reason = OsErrorText(errno);
        return nullptr;
    }
    return std::make_unique<FdFile>(fd, true);
}

std::unique_ptr<AppendFile> AppendFile::StandardError() {
    return std::make_unique<FdFile>(STDERR_FILENO, false);
}

bool RotateFile(const std::string& path, std::string* reason) {
    // A descriptor already open follows the renamed file, so a writer must open `path` again to
    // reach a new one.
    if (std::rename(path.c_str(), (path + ".1").c_str()) == 0) return true;
    *reason = OsErrorText(errno);
    return false;
}

std::int64_t MonotonicMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678 ns give 2000000 + 345 = 2000345.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(::getpid()); }

std::string TraceSettingOfSystem() {
    const char* value = std::getenv("ORVA_RFID_TRACE");
    return value != nullptr ? value : "";
}

void ReportTraceProblem(const std::string& text) {
    std::fprintf(stderr, "orva-rfid trace: %s\n", text.c_str());
}

}  // namespace orva
