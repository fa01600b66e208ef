// SPDX-License-Identifier: MIT
// The built orva-rfid command and the signals that end it: an interrupt ends watch and
// read --wait within a moment, through the control's own end of the transaction, also while a
// reader keeps sending bytes; and every signal that ends the tool at the password prompt leaves
// the terminal with echo on.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/result_codes.h"
#include "simulator/reader_simulator.h"
#include "tests/cli/tool_process.h"

namespace orva::cli::testing {
namespace {

using Clock = std::chrono::steady_clock;
using orva::sim::ReaderSimulator;

constexpr int kExitInterrupted = 130;
// An interrupt must end the tool within 1 s; the margin allows for a loaded machine, and is
// far below what a reader that never ends its line made the tool wait before (10 s and more).
constexpr double kInterruptEndSeconds = 3.0;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A reader that never ends a line: one byte every 130 ms on a pseudo-terminal, each arriving
// before the control's 150 ms time-out for the next one, so that a read waits for ever. It
// records what the host sends.
class DribblingReader {
  public:
    DribblingReader() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
            ptsname_r(m_master, name, sizeof name) != 0) {
            return;
        }
        m_path = name;
        // Held open and raw, as the simulator holds its device: the line exists before the
        // host comes and after it goes.
        m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0) return;
        cfmakeraw(&tio);
        if (tcsetattr(m_slave, TCSANOW, &tio) != 0) return;
        m_thread = std::thread([this] { Run(); });
    }
    ~DribblingReader() {
        m_stopping = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_slave >= 0) close(m_slave);
        if (m_master >= 0) close(m_master);
    }
    DribblingReader(const DribblingReader&) = delete;
    DribblingReader& operator=(const DribblingReader&) = delete;

    bool Started() const { return m_thread.joinable(); }
    const std::string& DevicePath() const { return m_path; }

    std::string Received() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // Waits until the host has sent `text`; false on time-out.
    bool WaitFor(const std::string& text, int timeoutMs) const {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Received().find(text) == std::string::npos) {
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

  private:
    void Run() {
        auto next = Clock::now();
        while (!m_stopping) {
            const auto now = Clock::now();
            if (now >= next) {
                const char byte = 'A';
                if (write(m_master, &byte, 1) != 1) break;
                next = now + std::chrono::milliseconds(130);
            }
            pollfd pfd{m_master, POLLIN, 0};
            if (poll(&pfd, 1, 10) > 0 && (pfd.revents & POLLIN) != 0) {
                char buffer[256];
                const ssize_t n = read(m_master, buffer, sizeof buffer);
                if (n > 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received.append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    mutable std::mutex m_mutex;
    std::string m_received;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

TEST(CliSignalTest, InterruptEndsAWaitThatAReaderKeepsGoing) {
    struct Case {
        std::vector<std::string> args;
        std::string command;  // what the host sends before it waits
        int status;           // watch ends normally on an interrupt
    };
    const std::vector<Case> cases = {
        {{"watch", "3"}, "R030303\r\n", 0},
        {{"read", "5", "--wait", "0"}, "R020505\r\n", kExitInterrupted},
    };
    for (const Case& c : cases) {
        for (int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(c.args[0] + " " + std::to_string(signal));
            DribblingReader reader;
            ASSERT_TRUE(reader.Started());
            std::vector<std::string> args = {"--port", reader.DevicePath()};
            args.insert(args.end(), c.args.begin(), c.args.end());
            ToolProcess tool(args);
            ASSERT_TRUE(reader.WaitFor(c.command, 5000)) << reader.Received();
            // Well into the wait for a line end that never comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            const Clock::time_point signalled = Clock::now();
            tool.Signal(signal);
            const auto result = tool.Finish();
            EXPECT_LT(SecondsSince(signalled), kInterruptEndSeconds);
            EXPECT_EQ(result.status, c.status) << result.err;
            if (c.status == kExitInterrupted) {
                EXPECT_EQ(result.err, "orva-rfid: interrupted\n");
                // The control stopped the reader's stream (the stop string right after the
                // command) before it closed the port.
                EXPECT_TRUE(reader.WaitFor(c.command + " ", 2000)) << reader.Received();
            } else {
                EXPECT_EQ(result.err, "");
            }
        }
    }
}

TEST(CliSignalTest, ReadWaitEndsOnAnInterruptThroughTheControl) {
    ReaderSimulator reader;
    std::string error;
    ASSERT_TRUE(reader.Start(&error)) << error;
    reader.RemoveTag();
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        reader.ClearReceivedCommands();
        ToolProcess tool({"--port", reader.DevicePath(), "read", "5", "--wait", "0"});
        // Wake-up string, then the read command: the tool is waiting.
        ASSERT_TRUE(reader.WaitForCommands(2, 5000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Clock::time_point signalled = Clock::now();
        tool.Signal(signal);
        const auto result = tool.Finish();
        EXPECT_LT(SecondsSince(signalled), kInterruptEndSeconds);
        EXPECT_EQ(result.status, kExitInterrupted) << result.err;
        EXPECT_EQ(result.err, "orva-rfid: interrupted\n");
        EXPECT_EQ(result.out, "");
        // Stopped with the stop string, and the port released.
        EXPECT_TRUE(reader.WaitForCommands(3, 2000));
        const std::vector<std::string> commands = reader.ReceivedCommands();
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(commands[1], "R020505\r\n");
        EXPECT_EQ(commands.back(), " ");
        EXPECT_TRUE(reader.WaitForHostOpenCount(0, 2000));
        EXPECT_FALSE(reader.Streaming());
    }
}

// The local flags of a terminal, read through a descriptor of its own.
tcflag_t LocalFlags(const std::string& terminal) {
    const int fd = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    const bool read = fd >= 0 && tcgetattr(fd, &tio) == 0;
    if (fd >= 0) close(fd);
    return read ? tio.c_lflag : 0;
}

TEST(CliSignalTest, EverySignalThatEndsThePromptLeavesEchoOn) {
    ReaderSimulator reader;
    std::string error;
    ASSERT_TRUE(reader.Start(&error)) << error;
    struct Case {
        int signal;
        int status;  // -1: the signal itself ended the tool
    };
    const std::vector<Case> cases = {
        {SIGHUP, -1}, {SIGQUIT, -1}, {SIGINT, kExitInterrupted}, {SIGTERM, kExitInterrupted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        reader.ClearReceivedCommands();
        ToolProcess tool({"--port", reader.DevicePath(), "login", "0"}, "",
                         ToolProcess::Terminal::kStdinAndStderr);
        // Held open so that the terminal and its settings outlive the tool.
        const int held = open(tool.TerminalName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_TRUE(tool.WaitForError("Password 0", 5000));
        tool.Type("0000");
        EXPECT_EQ(LocalFlags(tool.TerminalName()) & ECHO, 0u);  // echo is off while typing
        tool.Signal(c.signal);
        const auto result = tool.Finish();
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(LocalFlags(tool.TerminalName()) & ECHO, 0u);
        close(held);
        EXPECT_TRUE(reader.ReceivedCommands().empty());
    }
}

}  // namespace
}  // namespace orva::cli::testing
