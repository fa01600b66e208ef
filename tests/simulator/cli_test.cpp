// SPDX-License-Identifier: MIT
// The orva-rfid-sim command, run as a child process.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/simulator/pty_client.h"
#include "tests/support/child_process.h"

namespace {

using orva::sim::testing::PtyClient;
using Result = PtyClient::Result;

// The simulator command; its standard input takes control lines, its standard output gives
// status lines.
class SimulatorProcess {
  public:
    explicit SimulatorProcess(const std::vector<std::string>& args)
        : m_child(ORVA_RFID_SIM_PATH, args) {}

    // The next line of standard output; empty when none comes.
    std::string ReadLine() {
        // The predicate leaves the position of the line's end in `end`, so npos after the wait
        // means that the time ran out. A time-out and an empty line both come back as an empty
        // string.
        std::size_t end = std::string::npos;
        m_child.WaitUntil(
            [&] { return (end = m_child.Out().find('\n', m_read)) != std::string::npos; }, kWaitMs);
        if (end == std::string::npos) return std::string();
        const std::string line = m_child.Out().substr(m_read, end - m_read);
        // Steps past the newline; otherwise the next call would find the same newline at once and
        // return an empty line.
        m_read = end + 1;
        return line;
    }
    // A failed ASSERT returns from Control alone; the calling test records the failure and goes
    // on.
    void Control(const std::string& line) { ASSERT_TRUE(m_child.Write(line + "\n")); }
    void CloseStdin() { m_child.CloseStdin(); }
    bool Running() { return m_child.Running(); }
    // The exit status after `signal` (0: none, just wait).
    int Finish(int signal) {
        if (signal != 0) m_child.Signal(signal);
        return m_child.Wait(kWaitMs);
    }

  private:
    static constexpr int kWaitMs = 10000;
    orva::testing::ChildProcess m_child;
    std::size_t m_read = 0;  // where the next line of standard output starts
};

// A reply cut off part way counts as "(no reply)" too, since ReadLine then returns something other
// than kLine.
std::string Transact(PtyClient& client, const std::string& command) {
    client.WakeUp();
    client.Send(command);
    std::string line;
    if (client.ReadLine(&line) != Result::kLine) return "(no reply)";
    return line;
}

TEST(SimulatorCommandTest, RunsUntilSignalledAndFollowsControlLines) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/orva-sim-cli-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/reader";
    // The tag starts absent but already has its type: reads give "N" until "tag on", then lines
    // that start with "I", the letter of type 1.
    SimulatorProcess sim(
        {"--link", link, "--no-tag", "--tag-type", "1", "--version-line", "VAB01020304XY"});
    const std::string banner = sim.ReadLine();
    EXPECT_EQ(banner.rfind("orva-rfid-sim: reader on /dev/pts/", 0), 0u) << banner;
    EXPECT_NE(banner.find("(link " + link + ")"), std::string::npos) << banner;
    {
        // The block closes this client before the next one opens the link; PtyClient takes an
        // exclusive lock and would fail on a port still held.
        PtyClient client(link);
        ASSERT_TRUE(client.IsOpen());
        EXPECT_EQ(Transact(client, "V\r\n"), "VAB01020304XY");
        EXPECT_EQ(Transact(client, "R020000\r\n"), "N");
        client.Send(" ");
    }
    sim.Control("tag on");
    // Waiting for the status line makes sure the tag is in place before the next read is sent.
    EXPECT_EQ(sim.ReadLine(), "orva-rfid-sim: tag on");
    // The end of standard input does not end the simulator.
    sim.CloseStdin();
    {
        PtyClient client(link);
        ASSERT_TRUE(client.IsOpen());
        // Page 0F is 15, the last page of type 1. The comparison stops after letter and page,
        // leaving out the page's data.
        EXPECT_EQ(Transact(client, "R020F0F\r\n").substr(0, 3), "I0F");
        client.Send(" ");
    }
    EXPECT_TRUE(sim.Running());
    EXPECT_EQ(sim.Finish(SIGTERM), 0);
    struct stat st;
    // lstat looks at the link itself; stat would also fail on a link left behind whose device is
    // gone.
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link must be gone";
    rmdir(dir);
}

TEST(SimulatorCommandTest, QuitEndsCleanly) {
    SimulatorProcess sim({"--fault", "status-p"});
    sim.ReadLine();
    sim.Control("quit");
    // With 0 no signal is sent, so the exit must come from "quit".
    EXPECT_EQ(sim.Finish(0), 0);
}

TEST(SimulatorCommandTest, UsageErrorsExitWith64) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--tag-type", "2"},
                                               {"--fault", "sometimes"},
                                               {"--password0", "0123"},
                                               {"--link"},
                                               {"--bogus"}}) {
        SimulatorProcess sim(args);
        // 64 is EX_USAGE of sysexits.h. Finish sends no signal here, so the process has to end by
        // itself.
        EXPECT_EQ(sim.Finish(0), 64) << args[0];
    }
}

}  // namespace
