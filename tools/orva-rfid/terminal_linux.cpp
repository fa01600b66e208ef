// SPDX-License-Identifier: MIT
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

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

namespace {

// The signals that end the tool by their default action and can be caught. While echo is off,
// each of them that has no handler of its own gets RestoreAndEnd, which puts the terminal back
// before the signal ends the tool as it would have.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV,   SIGSYS,  SIGTRAP};
constexpr std::size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Written before the handlers go in and after they are out again; the handler only reads them.
int g_restoreFd = -1;
termios g_restoreSettings{};

void RestoreAndEnd(int signal) {
    const int savedErrno = errno;
    tcsetattr(g_restoreFd, TCSANOW, &g_restoreSettings);
    // SA_RESETHAND has put the default action back, and the signal is blocked until this
    // handler returns: then the default action ends the tool.
    raise(signal);
    errno = savedErrno;
}

}  // namespace

struct EchoOff::Saved {
    int fd;
    termios settings{};
    bool active = false;
    // The signals given RestoreAndEnd, and their actions before.
    bool caught[kEndingSignalCount] = {};
    struct sigaction before[kEndingSignalCount] = {};
};

EchoOff::EchoOff(int fd) : m_saved(std::make_unique<Saved>()) {
    m_saved->fd = fd;
    if (tcgetattr(fd, &m_saved->settings) != 0) return;
    g_restoreFd = fd;
    g_restoreSettings = m_saved->settings;
    struct sigaction restore {};
    restore.sa_handler = RestoreAndEnd;
    sigemptyset(&restore.sa_mask);
    restore.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < kEndingSignalCount; ++i) {
        struct sigaction& before = m_saved->before[i];
        if (sigaction(kEndingSignals[i], nullptr, &before) != 0) continue;
        // An ignored signal ends nothing; a handled one (the tool's interrupt) returns to the
        // prompt, and the destructor restores the terminal.
        if ((before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler != SIG_DFL) continue;
        m_saved->caught[i] = sigaction(kEndingSignals[i], &restore, nullptr) == 0;
    }
    termios quiet = m_saved->settings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    m_saved->active = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
}

EchoOff::~EchoOff() {
    if (m_saved->active) tcsetattr(m_saved->fd, TCSANOW, &m_saved->settings);
    for (std::size_t i = 0; i < kEndingSignalCount; ++i) {
        if (m_saved->caught[i]) sigaction(kEndingSignals[i], &m_saved->before[i], nullptr);
    }
}

InputByte ReadInputByte(int fd, char* c) {
    for (;;) {
        // Checked before every byte, not only when a wait is cut short: input that keeps
        // coming (a pipe, /dev/zero) never makes read() fail with EINTR.
        if (Interrupted()) return InputByte::kInterrupted;
        const ssize_t n = read(fd, c, 1);
        if (n == 1) return InputByte::kByte;
        if (n < 0 && errno == EINTR) continue;
        return InputByte::kEnd;
    }
}

}  // namespace orva::cli
