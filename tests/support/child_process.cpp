// SPDX-License-Identifier: MIT
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/wait.h>

// Runs a program through fork and execve with its standard streams on pipes or a pseudo-terminal,
// and gathers its output by polling. The constructor prepares the descriptors, forks and keeps the
// parent's ends. WaitUntil and Wait both pump Collect, which appends to m_out and m_err and closes
// a descriptor at its end; output is read nowhere else. Running and Wait record the child's end
// through Reaped, after which its pid is neither waited for nor signalled again. A descriptor of
// -1 means closed or never opened.
extern char** environ;

namespace orva::testing {
namespace {

// The reset to -1 makes a second call harmless, and poll ignores entries with a negative
// descriptor.
void CloseFd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

// Without an '=', find gives npos and the whole entry counts as the name.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The test's own environment with `extra` set on top of it.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string name = NameOf(*entry);
        const bool replaced = std::any_of(extra.begin(), extra.end(),
                                          [&](const std::string& e) { return NameOf(e) == name; });
        // An inherited HOME is dropped when `extra` sets HOME. With both present, the value seen
        // would depend on how the child searches.
        if (!replaced) env.push_back(*entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The null-terminated pointer array that execve takes.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    // The pointers lead into the strings' own buffers, so `texts` must outlive the result and stay
    // unchanged.
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A deadline already past gives 0, so poll returns at once; a negative timeout would make it
    // wait without limit.
    return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const Options& options)
    : m_start(std::chrono::steady_clock::now()), m_end(m_start) {
    // Everything the child needs is made before fork: the test program may run threads, and
    // the child may then call only what is safe after a fork.
    std::vector<std::string> argvTexts{program};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = Environment(options.env);
    std::vector<char*> argv = Pointers(argvTexts);
    std::vector<char*> envp = Pointers(envTexts);

    m_stdinIsTerminal = options.terminal == Terminal::kStdinAndStderr;
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    int terminal = -1;  // the child's side of the pseudo-terminal
    // Close-on-exec keeps the parent's ends out of the program: a child holding in[1] would never
    // see the end of its own input. The copies dup2 makes do not carry the flag.
    bool ready = pipe2(out, O_CLOEXEC) == 0;
    if (ready && !m_stdinIsTerminal) ready = pipe2(in, O_CLOEXEC) == 0;
    if (ready && options.terminal != Terminal::kNone) {
        // This one descriptor reads the child's standard error and, with kStdinAndStderr, also
        // carries its input. O_NOCTTY keeps the terminal from becoming the test's controlling
        // terminal.
        m_errFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        ready = m_errFd >= 0 && grantpt(m_errFd) == 0 && unlockpt(m_errFd) == 0 &&
                ptsname_r(m_errFd, name, sizeof name) == 0 &&
                (terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) >= 0;
        if (ready) m_terminalName = name;
    } else if (ready) {
        ready = pipe2(err, O_CLOEXEC) == 0;
        m_errFd = err[0];
    }
    // If a step above failed, m_pid stays -1: the child branch is skipped and the cleanup below
    // closes what was opened.
    if (ready) m_pid = fork();
    if (m_pid == 0) {
        dup2(m_stdinIsTerminal ? terminal : in[0], 0);
        dup2(out[1], 1);
        dup2(terminal >= 0 ? terminal : err[1], 2);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and unflushed stdio
        // buffers copied from the test.
        _exit(127);
    }
    // While the parent held out[1] or err[1], reading the other end would never report the end of
    // the output.
    CloseFd(&in[0]);
    CloseFd(&out[1]);
    CloseFd(&err[1]);
    CloseFd(&terminal);
    m_stdin = in[1];
    m_outFd = out[0];
    if (m_pid < 0) {
        CloseFd(&m_stdin);
        CloseFd(&m_outFd);
        CloseFd(&m_errFd);
    }
}

ChildProcess::~ChildProcess() {
    // Once reaped, the pid may belong to another process, so it must not be killed.
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    CloseFd(&m_stdin);
    CloseFd(&m_outFd);
    CloseFd(&m_errFd);
}

bool ChildProcess::Write(const std::string& text) {
    const int fd = m_stdinIsTerminal ? m_errFd : m_stdin;
    if (fd < 0) return text.empty();
    // A child that has ended makes the write fail (EPIPE) instead of ending the test program
    // with SIGPIPE.
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // A SIGPIPE raised by write goes to the writing thread, so blocking it in this thread is
    // enough.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno == EPIPE) {
                const timespec none{};
                // The blocked signal is still pending; taking it here, without waiting, stops it
                // from being delivered when the old mask returns.
                sigtimedwait(&pipeSignal, nullptr, &none);
            }
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return written == text.size();
}

void ChildProcess::CloseStdin() { CloseFd(&m_stdin); }

void ChildProcess::Signal(int signal) {
    if (m_pid > 0 && !m_reaped) kill(m_pid, signal);
}

bool ChildProcess::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if ((m_outFd < 0 && m_errFd < 0) || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // The cap of 50 ms lets `done` be tested again even when no output arrives; with 20 ms
        // left, the poll waits at most 20.
        Collect(std::min(50, MillisecondsUntil(deadline)));
    }
    return true;
}

bool ChildProcess::Running() {
    if (m_pid <= 0 || m_reaped) return false;
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == 0) return true;
    if (done == m_pid) Reaped(status);
    return false;
}

int ChildProcess::Wait(int timeoutMs) {
    if (m_pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_reaped) {
        // Reading between the checks keeps the child from blocking on a full pipe. With both
        // outputs closed, poll merely sleeps for the 20 ms.
        Collect(20);
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            Reaped(status);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            // The child may have exited just before the kill; the status then still holds its own
            // exit code.
            waitpid(m_pid, &status, 0);
            Reaped(status);
        }
    }
    // What the child wrote just before its end.
    while (Collect(0)) {
    }
    return m_status;
}

double ChildProcess::Seconds() const {
    const auto end = m_reaped ? m_end : std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - m_start).count();
}

void ChildProcess::Reaped(int status) {
    m_reaped = true;
    m_end = std::chrono::steady_clock::now();
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::Collect(int timeoutMs) {
    pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return false;
    bool got = false;
    std::string* sinks[2] = {&m_out, &m_err};
    int* owned[2] = {&m_outFd, &m_errFd};
    for (int i = 0; i < 2; ++i) {
        // Any event counts, since a closed writer may show only as POLLHUP; the read then finds
        // the end.
        if (fds[i].revents == 0 || *owned[i] < 0) continue;
        char buffer[4096];
        // One read per stream and call: 10000 waiting bytes take at least three calls.
        const ssize_t n = read(*owned[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<std::size_t>(n));
            got = true;
        } else if (n == 0 || errno != EINTR) {
            // The end of the output: a pipe closed, or the terminal's other side closed (EIO).
            CloseFd(owned[i]);
        }
    }
    return got;
}

}  // namespace orva::testing
