// SPDX-License-Identifier: MIT
// The trace of the serial line on the scripted platform: what each line holds, that a password
// never reaches it, that a trace that cannot be written changes no result, that the file stays
// within its limit, and that several writers give whole lines.
#include "control/trace.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "control/ORVA_RFIDCtrl.h"
#include "framework/common/host_string.h"
#include "tests/support/comm_fake.h"

namespace orva {

namespace {

// The groups are seconds, six digits of microseconds, process id, control number, port and event.
// The dot does not match a line break, so a carriage return that got into the event unescaped
// would make the match fail.
const std::regex kLine(R"re((\d+)\.(\d{6}) (\d+) #(\d+) (\S+) (.*))re");
const std::string kData = "0123456789ABCDEF";
const char* const kPassword = "A11A8242A972E442";

// A file that does not exist gives no lines and no error, so a test that needs a trace has to
// check that something was read.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The events of the trace, without time, process, control and port.
std::vector<std::string> Events(const std::vector<std::string>& lines) {
    std::vector<std::string> events;
    for (const std::string& line : lines) {
        std::smatch m;
        // Lines of another shape are skipped without a word. Tests that care about broken lines
        // match each line themselves.
        if (std::regex_match(line, m, kLine)) events.push_back(m[6]);
    }
    return events;
}

// Compares the start alone, because a return event ends with the time the call took, which differs
// from run to run.
bool HasEventStartingWith(const std::vector<std::string>& events, const std::string& start) {
    for (const std::string& event : events) {
        if (event.compare(0, start.size(), start) == 0) return true;
    }
    return false;
}

// Counts what the trace says of its problems, through the reporter the tests give it.
int g_problems = 0;
void CountProblem(const std::string&) { ++g_problems; }

// A reader that answers a page read with five equal data lines, and a login with `loginReply`.
void AnswerLikeAReader(FakeCommPlatform& fake, const std::string& loginReply = "L") {
    // The fake is captured by reference and must live as long as its handler; the login reply is
    // copied, since the argument may be a temporary.
    fake.onWrite = [&fake, loginReply](const std::string& w) {
        if (w == "R020505\r\n") fake.StreamLines("G05" + kData, 5);
        if (!w.empty() && w[0] == 'L') fake.FeedIn(loginReply + "\r\n", 1.0);
    };
}

// The control talks to m_traced, which passes its calls on to m_fake and writes down what happens.
// The members are declared in that order because each needs the one before it: they are built from
// the inside out and destroyed in reverse.
class TraceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the name it picks over the X's, so this has to be an array that can be
        // changed and not a pointer to a literal. The fresh folder keeps the traces of tests that
        // run side by side apart.
        char dir[] = "/tmp/orva-trace-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_path = m_dir + "/trace.log";
        g_problems = 0;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + m_dir + "'").c_str()), 0); }

    std::shared_ptr<TraceWriter> Writer(const std::string& path, std::uint64_t max = 1 << 20) {
        TraceSetting setting;
        setting.path = path;
        setting.maxBytes = max;
        return TraceWriter::For(setting, CountProblem);
    }

    std::string m_dir;
    std::string m_path;
    FakeCommPlatform m_fake;
    TracingCommPlatform m_traced{m_fake};
    CORVA_RFIDCtrl m_control{m_traced};
};

TEST(TraceSettingTest, ReadsTheFileAndItsLimit) {
    struct Case {
        const char* text;
        bool ok;
        const char* path;
        std::uint64_t maxBytes;
    };
    // K, M and G stand for powers of 1024 in either case, with or without a B: 2KB is 2048 and 2G
    // is 2 * 2^30. In "a;b;max=1K" just the last part is the limit, so a path may hold a
    // semicolon. A limit of 0, an unknown unit and a number too large for 64 bits are refused.
    const Case cases[] = {
        {"trace.log", true, "trace.log", kDefaultTraceMaxBytes},
        {"C:\\logs\\rfid.log;max=2KB", true, "C:\\logs\\rfid.log", 2048},
        {"t;max=3", true, "t", 3},
        {"t;max=1mb", true, "t", 1 << 20},
        {"t;max=2G", true, "t", 2ull << 30},
        {"a;b;max=1K", true, "a;b", 1024},
        {"-", true, "-", kDefaultTraceMaxBytes},
        {"", false, "", 0},
        {";max=5", false, "", 0},
        {"t;max=", false, "", 0},
        {"t;max=0", false, "", 0},
        {"t;max=12XB", false, "", 0},
        {"t;max=99999999999999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TraceSetting setting;
        std::string error;
        ASSERT_EQ(ParseTraceSetting(c.text, &setting, &error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            // For a refused text the path and limit in the table are mere fillers, so they are not
            // compared.
            continue;
        }
        EXPECT_EQ(setting.path, c.path);
        EXPECT_EQ(setting.maxBytes, c.maxBytes);
    }
}

TEST_F(TraceTest, AReadShowsEveryStepInItsOrder) {
    AnswerLikeAReader(m_fake);
    m_traced.SetTrace(Writer(m_path));
    HostString page;
    ASSERT_EQ(m_control.ReadPageOnce(1, 5, &page), RFID_OK);

    const std::vector<std::string> lines = ReadLines(m_path);
    ASSERT_FALSE(lines.empty());
    std::set<std::string> controls;
    for (const std::string& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
        EXPECT_EQ(std::stoul(m[3]), static_cast<unsigned long>(getpid())) << line;
        controls.insert(m[4]);
    }
    // The control number must stay the same through the whole call, because it is what separates
    // the lines of several controls in one file.
    EXPECT_EQ(controls.size(), 1u);

    // The call, the wake-up and its drain, the command, one line for each reply line, the stop
    // string, the close and the result, in this order.
    const std::string reply = "< \"G05" + kData + "\\r\\n\"";
    const std::vector<std::string> expected = {
        "call ReadPageOnce(1, 5)",
        "settings \"COM1:9600,n,8,1\"",
        "open",
        "settings applied",
        "time-out 150 ms per byte",
        "> \" \"",
        "sleep 200 ms",
        "time-out 12 ms per byte",
        "nothing within 12 ms",
        "time-out 150 ms per byte",
        "> \"R020505\\r\\n\"",
        reply,
        reply,
        reply,
        reply,
        reply,
        "> \" \"",
        "close",
    };
    std::vector<std::string> events = Events(lines);
    // The one event more is the return line. It is matched by a pattern because its duration
    // varies, while the 18 before it are compared exactly. Together they are the 19 lines for each
    // read that the test with several threads relies on, so a new trace event changes both tests.
    ASSERT_EQ(events.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(events[i], expected[i]) << i;
    EXPECT_TRUE(std::regex_match(events.back(), std::regex(R"(return 0 RFID_OK in \d+\.\d{3} ms)")))
        << events.back();
}

TEST_F(TraceTest, ControlAndNonAsciiBytesOfAReplyAreEscaped) {
    m_fake.onWrite = [this](const std::string& w) {
        // The length is given so that the string is exactly these seven bytes. The trace has to
        // show them as readable escapes, with the quote and the backslash escaped too; otherwise a
        // quote in a reply would look like the end of the text.
        if (w == "V\r\n") m_fake.FeedIn(std::string("\x01\xFF\t\"\\\r\n", 7), 1.0);
    };
    m_traced.SetTrace(Writer(m_path));
    HostString a, b, c, d;
    EXPECT_EQ(m_control.GetVersion(1, &a, &b, &c, &d), RFID_E_ANSWER);
    const std::vector<std::string> events = Events(ReadLines(m_path));
    EXPECT_TRUE(HasEventStartingWith(events, R"(< "\x01\xFF\t\"\\\r\n")"));
    EXPECT_TRUE(HasEventStartingWith(events, "return 4 RFID_E_ANSWER"));
}

// Each case leaves Login by another way, since a password could slip into the trace on an error
// path as well as on success. The search runs over the whole file and not over the parsed events,
// so it also covers lines of an unexpected shape.
TEST_F(TraceTest, NoPasswordReachesTheTraceOnAnyPath) {
    struct Case {
        const char* name;
        std::function<void(FakeCommPlatform&)> arrange;
        short expected;
    };
    const Case cases[] = {
        {"accepted", [](FakeCommPlatform& f) { AnswerLikeAReader(f, "L"); }, RFID_OK},
        {"wrong password", [](FakeCommPlatform& f) { AnswerLikeAReader(f, "P"); }, RFID_E_PASSWORD},
        {"no reply", [](FakeCommPlatform&) {}, RFID_E_READ},
        {"write fails", [](FakeCommPlatform& f) { f.failWrites = true; }, RFID_E_WRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCommPlatform fake;
        TracingCommPlatform traced(fake);
        CORVA_RFIDCtrl control(traced);
        c.arrange(fake);
        const std::string path = m_dir + "/" + std::string(c.name) + ".log";
        traced.SetTrace(Writer(path));
        EXPECT_EQ(control.Login(1, 0, kPassword), c.expected);

        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.find(kPassword), std::string::npos);
        // The password is replaced by as many stars as it has characters, 16 here, both in the
        // call and in the command sent. The "L00" in front of it stays readable.
        EXPECT_NE(text.find("call Login(1, 0, \"****************\")"), std::string::npos) << text;
        // When the write fails, the trace is not required to show the login command, so just the
        // call line is checked for that case.
        if (c.expected != RFID_E_WRITE) {
            EXPECT_NE(text.find("> \"L00****************\\r\\n\""), std::string::npos) << text;
        }
    }
}

TEST_F(TraceTest, ATraceThatCannotBeWrittenChangesNoResultAndIsSaidOnce) {
    // A folder, a file in a missing folder, and a device that takes no byte.
    const std::string paths[] = {m_dir, m_dir + "/missing/trace.log", "/dev/full"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        g_problems = 0;
        FakeCommPlatform plain;
        CORVA_RFIDCtrl untraced(plain);
        AnswerLikeAReader(plain);
        FakeCommPlatform fake;
        TracingCommPlatform traced(fake);
        CORVA_RFIDCtrl control(traced);
        AnswerLikeAReader(fake);
        traced.SetTrace(Writer(path));

        // The same two reads run on a traced and an untraced control. The second read shows that
        // the problem is reported once and not for each call.
        for (int call = 0; call < 2; ++call) {
            HostString expected, got;
            EXPECT_EQ(control.ReadPageOnce(1, 5, &got), untraced.ReadPageOnce(1, 5, &expected));
            EXPECT_EQ(got.Utf8(), expected.Utf8());
        }
        EXPECT_EQ(fake.Written(), plain.Written());
        // Equal clocks on the two fakes show that a failing trace adds no waiting to the serial
        // line; equal bytes alone would not.
        EXPECT_EQ(fake.NowUs(), plain.NowUs());
        EXPECT_EQ(g_problems, 1);
        EXPECT_FALSE(traced.Tracing());
    }
}

TEST_F(TraceTest, AFullTraceMovesToItsFirstRotation) {
    // Four reads give 4 * 19 = 76 lines, more than two files of 700 bytes can hold, so the file is
    // certain to reach its limit.
    constexpr std::uint64_t kMax = 700;
    AnswerLikeAReader(m_fake);
    m_traced.SetTrace(Writer(m_path, kMax));
    HostString page;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(m_control.ReadPageOnce(1, 5, &page), RFID_OK);

    std::ifstream current(m_path, std::ios::ate);
    std::ifstream rotated(m_path + ".1", std::ios::ate);
    ASSERT_TRUE(rotated.is_open());
    // Both files are opened at their end, so tellg gives the size. For a file that could not be
    // opened it gives -1, which the cast turns into a huge number, so a missing file fails here
    // too.
    EXPECT_LE(static_cast<std::uint64_t>(current.tellg()), kMax);
    EXPECT_LE(static_cast<std::uint64_t>(rotated.tellg()), kMax);
    // The end of the last call must be in the current file: new lines go on there after the move,
    // not into the rotated file.
    EXPECT_TRUE(HasEventStartingWith(Events(ReadLines(m_path)), "return 0 RFID_OK"));
    EXPECT_EQ(g_problems, 0);
}

// Lines of the writers of one file: every one whole, and as many as each wrote.
void ExpectWholeLines(const std::string& path, const std::string& key, std::size_t writers,
                      std::size_t each) {
    std::map<std::string, std::size_t> perWriter;
    for (const std::string& line : ReadLines(path)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
        // The key picks what counts as a writer: the process id for "pid", otherwise the control
        // number. A line torn or mixed with another fails the match above, and a lost one shows in
        // the counts below.
        ++perWriter[key == "pid" ? m[3].str() : m[4].str()];
    }
    ASSERT_EQ(perWriter.size(), writers);
    for (const auto& [writer, count] : perWriter) EXPECT_EQ(count, each) << writer;
}

TEST_F(TraceTest, ControlsOfOneProcessWriteWholeLinesToOneFile) {
    constexpr int kControls = 6;
    constexpr int kReads = 20;
    std::vector<std::thread> threads;
    for (int i = 0; i < kControls; ++i) {
        // Each thread has its own fake, platform and control, so the trace file is what they
        // share. Six controls with 20 reads of 19 lines must leave 380 lines each.
        threads.emplace_back([this] {
            FakeCommPlatform fake;
            TracingCommPlatform traced(fake);
            CORVA_RFIDCtrl control(traced);
            AnswerLikeAReader(fake);
            traced.SetTrace(Writer(m_path));
            HostString page;
            for (int r = 0; r < kReads; ++r) EXPECT_EQ(control.ReadPageOnce(1, 5, &page), RFID_OK);
        });
    }
    for (std::thread& t : threads) t.join();
    // 19 lines for each read (see AReadShowsEveryStepInItsOrder).
    ExpectWholeLines(m_path, "control", kControls, kReads * 19);
}

TEST_F(TraceTest, TwoProcessesWriteWholeLinesToOneFile) {
    constexpr int kLines = 3000;
    const std::string filler(200, 'x');
    auto writeLines = [&] {
        // The path is set and the limit is left at its default. A rotation would move lines out of
        // the file that is counted, so the limit has to hold the lines of both processes.
        TraceSetting setting;
        setting.path = m_path;
        // The writer is made after the fork, so parent and child each open the file for themselves
        // and share no lock in memory. Whole lines must then come from the way each line is
        // written to the file.
        TraceWriter writer(setting, CountProblem);
        for (int i = 0; i < kLines; ++i) writer.Write("#1 COM1 " + filler);
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeLines();
        // _exit ends the child without running the exit handlers or flushing the buffers it copied
        // from the parent, and keeps it from going on with the remaining tests.
        _exit(0);
    }
    writeLines();
    int status = 0;
    // The child has to be finished before the lines are counted. Its exit status is checked as
    // well, so a crash is not mistaken for lost lines.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Both processes write "#1" as the control number, so just the process id can tell their lines
    // apart.
    ExpectWholeLines(m_path, "pid", 2, kLines);
}

}  // namespace

}  // namespace orva
