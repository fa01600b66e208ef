// SPDX-License-Identifier: MIT
// A program run as a child process of a test: started with arguments and extra environment,
// its standard input written by the test, its standard output and error collected while it
// runs, signalled, and waited for with a deadline.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orva::testing {

class ChildProcess {
  public:
    // Which of the child's standard streams are one pseudo-terminal instead of pipes.
    enum class Terminal { kNone, kStderr, kStdinAndStderr };

    struct Options {
        std::vector<std::string> env;  // NAME=value, set on top of the test's own environment
        Terminal terminal = Terminal::kNone;
    };

    // Starts `program` with `args` (argv[0] is the program). Started() tells whether it runs.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const Options& options);
    ChildProcess(const std::string& program, const std::vector<std::string>& args)
        : ChildProcess(program, args, Options{}) {}
    // Kills and reaps a child that is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // Writes to standard input (the terminal, when standard input is the terminal); false when
    // not all of `text` could be written, for instance because the child has ended.
    bool Write(const std::string& text);
    // Ends standard input: the child reads its end. A terminal as standard input stays open.
    void CloseStdin();

    void Signal(int signal);

    // Collects output until `done` holds; false when it still does not at the deadline, or when
    // the child has closed both of its outputs without it.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

    // True while the child has not ended; reaps it when it has.
    bool Running();

    // Waits for the end, collecting output, and kills the child at the deadline. Gives the exit
    // status, -1 when a signal ended the child; then everything it wrote is in Out() and Err().
    int Wait(int timeoutMs);

    // The child's pseudo-terminal (/dev/pts/N), or empty without one: a test can open it to
    // look at the terminal's settings.
    const std::string& TerminalName() const { return m_terminalName; }

    const std::string& Out() const { return m_out; }
    const std::string& Err() const { return m_err; }
    // From the start to the end of the child (until now while it runs).
    double Seconds() const;

  private:
    // Reads what arrives within `timeoutMs`; false when nothing came.
    bool Collect(int timeoutMs);
    void Reaped(int status);

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = -1;
    int m_stdin = -1;  // the pipe's write end, or the terminal
    bool m_stdinIsTerminal = false;
    int m_outFd = -1;
    int m_errFd = -1;  // a pipe's read end, or the terminal
    std::string m_terminalName;
    std::string m_out;
    std::string m_err;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_end;
};

}  // namespace orva::testing
