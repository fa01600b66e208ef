// The orva-rfid command run as a child process: arguments, a standard input text, and its
// standard output and error collected while it runs. Its standard error, or its standard input
// and error, can be a terminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace orva::cli::testing {

class ToolProcess {
  public:
    struct Result {
        int status = -1;  // exit status, -1 when killed
        std::string out;
        std::string err;
        double seconds = 0;
    };

    enum class Terminal { kNone, kStderr, kStdinAndStderr };

    // Starts the tool; `input` is written to its standard input, which is then closed. With a
    // terminal, standard error (and standard input) is a pseudo-terminal; typed input then goes
    // through Type().
    explicit ToolProcess(const std::vector<std::string>& args, const std::string& input = "",
                         Terminal terminal = Terminal::kNone)
        : m_start(std::chrono::steady_clock::now()) {
        const bool stderrTerminal = terminal != Terminal::kNone;
        int in[2], out[2], err[2] = {-1, -1};
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        int errChild = -1;
        if (stderrTerminal) {
            m_err = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (m_err < 0 || grantpt(m_err) != 0 || unlockpt(m_err) != 0) return;
            errChild = open(ptsname(m_err), O_RDWR | O_NOCTTY | O_CLOEXEC);
        } else {
            if (pipe2(err, O_CLOEXEC) != 0) return;
            m_err = err[0];
            errChild = err[1];
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(terminal == Terminal::kStdinAndStderr ? errChild : in[0], 0);
            dup2(out[1], 1);
            dup2(errChild, 2);
            std::vector<char*> argv{const_cast<char*>(ORVA_RFID_PATH)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(errChild);
        m_out = out[0];
        if (!input.empty()) {
            [[maybe_unused]] ssize_t n = write(in[1], input.data(), input.size());
        }
        close(in[1]);
    }

    ~ToolProcess() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
        if (m_err >= 0) close(m_err);
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Collects output until standard output holds `lines` complete lines; false on time-out.
    bool WaitForLines(std::size_t lines, int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (LineCount() < lines) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (!Collect(50) && m_out < 0) return LineCount() >= lines;
        }
        return true;
    }

    // Collects output until standard error holds `text`; false on time-out.
    bool WaitForError(const std::string& text, int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_result.err.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || m_err < 0) return false;
            Collect(50);
        }
        return true;
    }

    // Types on the terminal of standard input.
    void Type(const std::string& text) {
        [[maybe_unused]] ssize_t n = write(m_err, text.data(), text.size());
    }

    void Signal(int signal) { kill(m_pid, signal); }

    // Waits for the end (killing the tool after `timeoutMs`) and gives everything it wrote.
    Result Finish(int timeoutMs = 10000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        for (;;) {
            Collect(20);
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
        }
        m_reaped = true;
        m_result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        while (Collect(0)) {
        }
        m_result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_result;
    }

    const std::string& Out() const { return m_result.out; }

  private:
    std::size_t LineCount() const {
        std::size_t n = 0;
        for (char c : m_result.out) n += c == '\n';
        return n;
    }

    // Reads what is there within `timeoutMs`; false when nothing came.
    bool Collect(int timeoutMs) {
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) <= 0) return false;
        bool got = false;
        std::string* sinks[2] = {&m_result.out, &m_result.err};
        int* fdsOwned[2] = {&m_out, &m_err};
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0 || *fdsOwned[i] < 0) continue;
            char buffer[4096];
            const ssize_t n = read(*fdsOwned[i], buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
                got = true;
            } else {
                // End of output (a pipe closed, or the terminal's other side closed: EIO).
                close(*fdsOwned[i]);
                *fdsOwned[i] = -1;
            }
        }
        return got;
    }

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_out = -1;
    int m_err = -1;
    std::chrono::steady_clock::time_point m_start;
    Result m_result;
};

// Runs the tool to its end.
inline ToolProcess::Result RunTool(const std::vector<std::string>& args,
                                   const std::string& input = "") {
    ToolProcess process(args, input);
    return process.Finish();
}

}  // namespace orva::cli::testing
