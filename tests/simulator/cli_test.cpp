// The orva-rfid-sim command, run as a child process.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "tests/simulator/pty_client.h"

namespace {

using orva::sim::testing::PtyClient;
using Result = PtyClient::Result;

class SimulatorProcess {
  public:
    explicit SimulatorProcess(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // Usage messages of the error cases would only clutter the test's output.
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv{const_cast<char*>(ORVA_RFID_SIM_PATH)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        m_stdout = fdopen(out[0], "r");
    }
    ~SimulatorProcess() {
        CloseStdin();
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_stdout) fclose(m_stdout);
    }

    std::string ReadLine() {
        char buffer[512];
        if (!m_stdout || !fgets(buffer, sizeof buffer, m_stdout)) return std::string();
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    void Control(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(m_stdin, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseStdin() {
        if (m_stdin >= 0) close(m_stdin);
        m_stdin = -1;
    }
    bool Running() { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }
    // The exit status after `signal` (0: none, just wait).
    int Finish(int signal) {
        if (signal != 0) kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    FILE* m_stdout = nullptr;
    bool m_exited = false;
};

std::string Transact(PtyClient& client, const std::string& command) {
    client.WakeUp();
    client.Send(command);
    std::string line;
    if (client.ReadLine(&line) != Result::kLine) return "(no reply)";
    return line;
}

TEST(SimulatorCommandTest, RunsUntilSignalledAndFollowsControlLines) {
    char dir[] = "/tmp/orva-sim-cli-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/reader";
    SimulatorProcess sim(
        {"--link", link, "--no-tag", "--tag-type", "1", "--version-line", "VAB01020304XY"});
    const std::string banner = sim.ReadLine();
    EXPECT_EQ(banner.rfind("orva-rfid-sim: reader on /dev/pts/", 0), 0u) << banner;
    EXPECT_NE(banner.find("(link " + link + ")"), std::string::npos) << banner;
    {
        PtyClient client(link);
        ASSERT_TRUE(client.IsOpen());
        EXPECT_EQ(Transact(client, "V\r\n"), "VAB01020304XY");
        EXPECT_EQ(Transact(client, "R020000\r\n"), "N");
        client.Send(" ");
    }
    sim.Control("tag on");
    EXPECT_EQ(sim.ReadLine(), "orva-rfid-sim: tag on");
    // The end of standard input does not end the simulator.
    sim.CloseStdin();
    {
        PtyClient client(link);
        ASSERT_TRUE(client.IsOpen());
        EXPECT_EQ(Transact(client, "R020F0F\r\n").substr(0, 3), "I0F");
        client.Send(" ");
    }
    EXPECT_TRUE(sim.Running());
    EXPECT_EQ(sim.Finish(SIGTERM), 0);
    struct stat st;
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link must be gone";
    rmdir(dir);
}

TEST(SimulatorCommandTest, QuitEndsCleanly) {
    SimulatorProcess sim({"--fault", "status-p"});
    sim.ReadLine();
    sim.Control("quit");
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
        EXPECT_EQ(sim.Finish(0), 64) << args[0];
    }
}

}  // namespace
