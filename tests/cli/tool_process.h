// SPDX-License-Identifier: MIT
// The orva-rfid command run as a child process: arguments, a standard input text, and its
// standard output and error collected while it runs. Its standard error, or its standard input
// and error, can be a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace orva::cli::testing {

class ToolProcess {
  public:
    struct Result {
        int status = -1;  // exit status, -1 when killed
        std::string out;
        std::string err;
        double seconds = 0;
    };

    using Terminal = orva::testing::ChildProcess::Terminal;

    // Starts the tool; `input` is written to its standard input, which is then closed. With a
    // terminal, standard error (and standard input) is a pseudo-terminal; a terminal as standard
    // input stays open, and Type() types on it.
    // `env` (NAME=value) is set on top of the test's environment.
    explicit ToolProcess(const std::vector<std::string>& args, const std::string& input = "",
                         Terminal terminal = Terminal::kNone, std::vector<std::string> env = {})
        : m_child(ORVA_RFID_PATH, args, {std::move(env), terminal}) {
        m_child.Write(input);
        m_child.CloseStdin();
    }

    // Collects output until standard output holds `lines` complete lines; false on time-out.
    bool WaitForLines(std::size_t lines, int timeoutMs) {
        return m_child.WaitUntil([&] { return LineCount() >= lines; }, timeoutMs);
    }

    // Collects output until standard error holds `text`; false on time-out.
    bool WaitForError(const std::string& text, int timeoutMs) {
        return m_child.WaitUntil([&] { return m_child.Err().find(text) != std::string::npos; },
                                 timeoutMs);
    }

    // Types on the terminal of standard input.
    void Type(const std::string& text) { m_child.Write(text); }

    void Signal(int signal) { m_child.Signal(signal); }
    bool Running() { return m_child.Running(); }

    // Waits for the end (killing the tool after `timeoutMs`) and gives everything it wrote.
    Result Finish(int timeoutMs = 10000) {
        Result result;
        result.status = m_child.Wait(timeoutMs);
        result.out = m_child.Out();
        result.err = m_child.Err();
        result.seconds = m_child.Seconds();
        return result;
    }

    const std::string& Out() const { return m_child.Out(); }
    // The tool's pseudo-terminal, with Terminal::kStderr or kStdinAndStderr.
    const std::string& TerminalName() const { return m_child.TerminalName(); }

  private:
    std::size_t LineCount() const {
        std::size_t n = 0;
        for (char c : m_child.Out()) n += c == '\n';
        return n;
    }

    orva::testing::ChildProcess m_child;
};

// Runs the tool to its end.
inline ToolProcess::Result RunTool(const std::vector<std::string>& args,
                                   const std::string& input = "",
                                   std::vector<std::string> env = {}) {
    ToolProcess process(args, input, ToolProcess::Terminal::kNone, std::move(env));
    return process.Finish();
}

}  // namespace orva::cli::testing
