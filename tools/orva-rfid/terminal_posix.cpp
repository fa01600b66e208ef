/*
 * Handles the terminal on POSIX systems through signal, isatty, termios and read. EchoOff holds
 * the old settings for as long as it lives and puts them back in its destructor. ReadInputByte
 * fetches input one byte at a time and tells an interrupt from the end of input.
 */
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "tools/orva-rfid/interrupt.h"
#include "tools/orva-rfid/terminal.h"

namespace orva::cli {

void PrepareStandardStreams() {
    // A closed output pipe is noticed as a write error, so that watch still ends through
    // CloseReader.
    signal(SIGPIPE, SIG_IGN);
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool SupportsStatusLine(FILE* stream) { return IsTerminal(fileno(stream)); }

struct EchoOff::Saved {
    int fd;
    termios settings{};
    bool active = false;
};

EchoOff::EchoOff(int fd) : m_saved(std::make_unique<Saved>()) {
    m_saved->fd = fd;
    if (tcgetattr(fd, &m_saved->settings) != 0) return;
    termios quiet = m_saved->settings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    // TCSAFLUSH also discards input typed but not yet read. If the call fails, active stays false
    // and the destructor restores nothing.
    m_saved->active = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
}

EchoOff::~EchoOff() {
    if (m_saved->active) tcsetattr(m_saved->fd, TCSANOW, &m_saved->settings);
}

InputByte ReadInputByte(int fd, char* c) {
    for (;;) {
        const ssize_t n = read(fd, c, 1);
        if (n == 1) return InputByte::kByte;
        if (n < 0 && errno == EINTR) {
            if (Interrupted()) return InputByte::kInterrupted;
            continue;
        }
        return InputByte::kEnd;
    }
}

}  // namespace orva::cli
