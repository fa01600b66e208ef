// SPDX-License-Identifier: MIT
// The built orva-rfid command against a simulated reader on a pseudo-terminal (its device path
// given as --port) and against the tool's own simulated reader (--sim).

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "protocol/result_codes.h"
#include "simulator/reader_simulator.h"
#include "tests/cli/flat_json.h"
#include "tests/cli/lines.h"
#include "tests/cli/tool_process.h"
#include "tests/support/competing_reader.h"

namespace orva::cli::testing {
namespace {

using orva::sim::Fault;
using orva::sim::ReaderSimulator;
using orva::sim::Tag;

const char kPassword0[] = "0000000000000000";  // the simulated tag's password 0
constexpr int kExitUsage = 64;
constexpr int kExitNoReader = 69;
// Local time in ISO 8601 with milliseconds and the offset, as watch prints it.
const char kIsoTime[] = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)";

// The failure line of the tool for a code on a device, with the control's English message.
std::string FailureLine(short code, const std::string& device) {
    return std::string("orva-rfid: ") + ErrorMessageEng(code) + " (" + std::to_string(code) +
           "): " + device + "\n";
}

bool Contains(const std::vector<std::string>& commands, const std::string& prefix) {
    for (const std::string& command : commands) {
        if (command.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reader = std::make_unique<ReaderSimulator>();
        std::string error;
        ASSERT_TRUE(reader->Start(&error)) << error;
    }

    // The tool's arguments for the simulated reader: --port PATH, then `args`.
    std::vector<std::string> On(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--port", reader->DevicePath()});
        return args;
    }
    ToolProcess::Result Run(const std::vector<std::string>& args, const std::string& input = "",
                            std::vector<std::string> env = {}) {
        return RunTool(On(args), input, std::move(env));
    }
    std::string Page(int page) const { return reader->CurrentTag()->pages[page]; }

    std::unique_ptr<ReaderSimulator> reader;
};

TEST_F(CliTest, VersionPrintsTheFourFieldsOfTheVersionLine) {
    reader->SetVersionLine("VAB CD01X2345");
    const auto result = Run({"version"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "manufacturer: AB\nproduct:  C\nversion: D01X\nserial: 2345\n");
    EXPECT_EQ(result.err, "");
    // Each transaction leaves the port closed.
    EXPECT_TRUE(reader->WaitForHostOpenCount(0, 2000));
}

TEST_F(CliTest, ReadWriteAndReadBack) {
    const auto first = Run({"read", "5"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, Page(5) + "\n");

    const auto written = Run({"write", "7", "00112233aabbccdd"});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(Page(7), "00112233aabbccdd");
    const auto readBack = Run({"read", "7"});
    EXPECT_EQ(readBack.status, 0) << readBack.err;
    EXPECT_EQ(readBack.out, "00112233aabbccdd\n");
}

TEST_F(CliTest, TagTypeAndReadCountReachTheControl) {
    reader->InsertTag(Tag::Default(1));
    // A tag of type 1 answers with "I" lines, which only tag type 1 accepts.
    EXPECT_EQ(Run({"read", "2"}).status, RFID_E_FORMAT);
    const auto typed = Run({"-t", "1", "-n", "2", "read", "2"});
    EXPECT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(typed.out, Page(2) + "\n");
}

TEST_F(CliTest, ExitStatusAndMessageAreTheControlsResult) {
    struct Case {
        std::vector<std::string> args;
        bool tagPresent;
        short code;
    };
    const std::vector<Case> cases = {
        {{"write", "40", "0123456789ABCDEF"}, true, RFID_E_PAGE},
        {{"write", "3", "XYZ"}, true, RFID_E_FORMAT},
        {{"read", "32"}, true, RFID_E_PAGE},
        {{"read", "5"}, false, RFID_E_NOTAG},
        {{"login", "5"}, true, RFID_E_PWDNO},
        {{"-t", "1", "login", "0"}, true, RFID_E_TAGTYPE},
        {{"watch", "40"}, true, RFID_E_PAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        if (c.tagPresent) {
            reader->ReinsertTag();
        } else {
            reader->RemoveTag();
        }
        const auto result = Run(c.args, std::string(kPassword0) + "\n");
        EXPECT_EQ(result.status, c.code);
        EXPECT_EQ(result.err, FailureLine(c.code, reader->DevicePath()));
        EXPECT_EQ(result.out, "");
    }
    const auto missing = RunTool({"--port", "/nonexistent/orva-reader", "version"});
    EXPECT_EQ(missing.status, RFID_E_PORTOPEN);
    // The system's reason and what to do about it follow the control's message (port_errors_test).
    EXPECT_EQ(missing.err,
              "orva-rfid: Port not opened (10): /nonexistent/orva-reader: No such file or "
              "directory \u2014 'orva-rfid scan' lists the readers it finds\n");
}

TEST_F(CliTest, GermanMessagesArriveAsUtf8) {
    const auto result = Run({"--lang", "de", "login", "5"}, "\n");
    EXPECT_EQ(result.status, RFID_E_PWDNO);
    EXPECT_EQ(result.err, u8"orva-rfid: Ungültige Paßwortnummer (gültig: 0 oder 1) (15): " +
                              reader->DevicePath() + "\n");
}

TEST_F(CliTest, LoginReadsThePasswordFromStandardInputAndNeverShowsIt) {
    const std::string wrong = "0123456789ABCDEF";
    const std::vector<std::pair<std::string, int>> cases = {
        {std::string(kPassword0) + "\n", RFID_OK},
        {std::string(kPassword0) + "\r\nignored second line\n", RFID_OK},
        {std::string(kPassword0), RFID_OK},
        {wrong + "\n", RFID_E_PASSWORD},
        {"\n", RFID_E_FORMAT},
    };
    for (const auto& [input, code] : cases) {
        SCOPED_TRACE(input);
        reader->ClearReceivedCommands();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"login", "0"}, {"--json", "login", "0"}}) {
            const auto result = Run(args, input);
            EXPECT_EQ(result.status, code) << result.err;
            for (const std::string& secret : {std::string(kPassword0), wrong}) {
                EXPECT_EQ(result.out.find(secret), std::string::npos) << result.out;
                EXPECT_EQ(result.err.find(secret), std::string::npos) << result.err;
            }
        }
        // The password went to the reader, and only there.
        if (code != RFID_E_FORMAT) {
            const std::string sent = input.substr(0, 16);
            EXPECT_TRUE(Contains(reader->ReceivedCommands(), "L00" + sent + "\r\n"));
        }
    }
}

TEST_F(CliTest, TraceGoesWhereItIsToldAndNeverChangesTheResult) {
    char dir[] = "/tmp/orva-cli-trace-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/trace.log";
    const std::string missing = std::string(dir) + "/missing/trace.log";
    const std::string refused = "orva-rfid: trace: cannot open " + missing +
                                ": No such file or directory; the calls go on without a trace\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string traceIn;  // "err", "file" or "" (no trace)
        std::string err;
    };
    const Case cases[] = {
        {"standard error", {"--trace", "-", "login", "0"}, {}, "err", ""},
        {"file", {"--trace", file, "login", "0"}, {}, "file", ""},
        {"variable", {"login", "0"}, {"ORVA_RFID_TRACE=" + file}, "file", ""},
        {"option over variable",
         {"--trace", file, "login", "0"},
         {"ORVA_RFID_TRACE=" + missing},
         "file",
         ""},
        {"unwritable", {"--trace", missing, "login", "0"}, {}, "", refused},
    };
    const auto untraced = Run({"login", "0"}, std::string(kPassword0) + "\n");
    ASSERT_EQ(untraced.status, RFID_OK) << untraced.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(file.c_str());
        const auto result = Run(c.args, std::string(kPassword0) + "\n", c.env);
        EXPECT_EQ(result.status, untraced.status);
        EXPECT_EQ(result.out, untraced.out);
        std::ifstream in(file);
        const std::string written((std::istreambuf_iterator<char>(in)), {});
        const std::string& trace = c.traceIn == "err" ? result.err : written;
        if (c.traceIn.empty()) {
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(written, "");
            continue;
        }
        if (c.traceIn == "file") {
            EXPECT_EQ(result.err, "");
        }
        EXPECT_NE(trace.find("call Login(1, 0, \"****************\")"), std::string::npos) << trace;
        EXPECT_NE(trace.find("> \"L00****************\\r\\n\""), std::string::npos) << trace;
        EXPECT_NE(trace.find("< \"L\\r\\n\""), std::string::npos) << trace;
        EXPECT_NE(trace.find("return 0 RFID_OK"), std::string::npos) << trace;
        EXPECT_EQ(trace.find(kPassword0), std::string::npos) << trace;
    }
    EXPECT_EQ(std::system(("rm -rf '" + std::string(dir) + "'").c_str()), 0);
}

TEST_F(CliTest, LoginRefusesAPasswordLineLongerThanTheBufferAtOnce) {
    const std::string longest(255, 'A');
    struct Case {
        const char* name;
        std::string input;
        int status;
    };
    const std::vector<Case> cases = {
        {"one character too many", longest + "B\n", kExitUsage},
        {"too long, line never ended", std::string(300, '0'), kExitUsage},
        // The longest line that fits reaches the control, which judges its format.
        {"the longest line, CR LF", longest + "\r\n", RFID_E_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader->ClearReceivedCommands();
        const auto result = Run({"login", "0"}, c.input);
        EXPECT_EQ(result.status, c.status);
        if (c.status == kExitUsage) {
            EXPECT_EQ(result.err, "orva-rfid: the password line is longer than 255 characters\n");
        }
        EXPECT_TRUE(reader->ReceivedCommands().empty());
    }

    // Input that never ends a line, and never ends.
    reader->ClearReceivedCommands();
    orva::testing::ChildProcess endless(
        "/bin/sh", {"-c", "exec \"$0\" \"$@\" < /dev/zero", ORVA_RFID_PATH, "--port",
                    reader->DevicePath(), "login", "0"});
    EXPECT_EQ(endless.Wait(10000), kExitUsage);
    EXPECT_EQ(endless.Err(), "orva-rfid: the password line is longer than 255 characters\n");
    EXPECT_LT(endless.Seconds(), 3.0);
    EXPECT_TRUE(reader->ReceivedCommands().empty());
}

TEST_F(CliTest, LoginPromptsOnATerminalWithoutEcho) {
    ToolProcess tool(On({"login", "0"}), "", ToolProcess::Terminal::kStdinAndStderr);
    ASSERT_TRUE(tool.WaitForError("Password 0", 5000));
    tool.Type(std::string(kPassword0) + "\n");
    const auto result = tool.Finish();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find(kPassword0), std::string::npos) << result.err;
    EXPECT_TRUE(Contains(reader->ReceivedCommands(), std::string("L00") + kPassword0));
}

TEST_F(CliTest, ReadWaitGivesUpAfterItsLimitWithNothingOnAPipe) {
    reader->RemoveTag();
    const auto result = Run({"read", "5", "--wait", "1"});
    EXPECT_EQ(result.status, RFID_E_TIMEOUT);
    // No waiting indicator when standard error is not a terminal: only the failure.
    EXPECT_EQ(result.err, FailureLine(RFID_E_TIMEOUT, reader->DevicePath()));
    EXPECT_GE(result.seconds, 0.9);
    EXPECT_LT(result.seconds, 6.0);
}

TEST_F(CliTest, ReadWaitDeliversATagThatArrives) {
    reader->RemoveTag();
    ToolProcess tool(On({"read", "5", "--wait", "0"}));
    // The tool is waiting once the read command is there (wake-up string, then R02).
    ASSERT_TRUE(reader->WaitForCommands(2, 5000));
    reader->ReinsertTag();
    const auto result = tool.Finish();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, Page(5) + "\n");
}

TEST_F(CliTest, WaitingIsShownOnATerminal) {
    reader->RemoveTag();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"read", "5", "--wait", "1"}, "waiting for a tag on page 5"},
        {{"watch", "5"}, "watching page 5: 0 deliveries so far"},
    };
    for (const auto& [args, shown] : cases) {
        SCOPED_TRACE(shown);
        reader->ClearReceivedCommands();
        ToolProcess tool(On(args), "", ToolProcess::Terminal::kStderr);
        if (args[0] == "watch") {
            // The status line comes after InitReader's commands; interrupting before it is shown
            // would end the watch without one.
            ASSERT_TRUE(tool.WaitForError("\r" + shown, 5000));
            tool.Signal(SIGINT);
        }
        const auto result = tool.Finish();
        EXPECT_EQ(result.status, args[0] == "watch" ? 0 : RFID_E_TIMEOUT);
        EXPECT_NE(result.err.find("\r" + shown), std::string::npos) << result.err;
    }
}

TEST_F(CliTest, WatchDeliversChangedDataAndEndsAfterTheCount) {
    const std::string before = Page(3);
    ToolProcess tool(On({"watch", "3", "--count", "2"}));
    ASSERT_TRUE(tool.WaitForLines(1, 5000));
    reader->SwapTag();
    const auto result = tool.Finish();
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    const std::string time = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(time + " 3 " + before))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(time + " 3 " + Page(3)))) << lines[1];
    EXPECT_NE(before, Page(3));
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(reader->WaitForHostOpenCount(0, 2000));
}

TEST_F(CliTest, WatchInIntervalModeRepeatsEqualData) {
    const auto result = Run({"--json", "watch", "4", "--every", "0", "--count", "3"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    for (const std::string& line : lines) {
        const auto json = ParseFlatJson(line);
        ASSERT_TRUE(json.has_value()) << line;
        EXPECT_EQ(json->strings.at("command"), "watch");
        EXPECT_EQ(json->numbers.at("page"), 4);
        EXPECT_EQ(json->strings.at("data"), Page(4));
        EXPECT_EQ(json->strings.count("time"), 1u);
    }
}

TEST_F(CliTest, WatchEndsCleanlyOnSignals) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ToolProcess tool(On({"watch", "3"}));
        ASSERT_TRUE(tool.WaitForLines(1, 5000));
        tool.Signal(signal);
        const auto result = tool.Finish();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Lines(result.out).size(), 1u);
        EXPECT_TRUE(reader->WaitForHostOpenCount(0, 2000));
    }
}

// The pattern of a report line of watch on standard error: "orva-rfid: TIME page P: MESSAGE
// (CODE)".
std::string ReportLine(int page, short code) {
    return std::string("orva-rfid: ") + kIsoTime + " page " + std::to_string(page) + ": " +
           ErrorMessageEng(code) + " \\(" + std::to_string(code) + "\\)";
}

bool IsNoiseReport(const std::string& line, int page) {
    for (short code : {RFID_E_BUFFER, RFID_E_NOTEQUAL, RFID_E_COMMAND, RFID_E_FORMAT}) {
        if (std::regex_match(line, std::regex(ReportLine(page, code)))) return true;
    }
    return false;
}

TEST_F(CliTest, WatchReportsLineNoiseAndGoesOn) {
    const std::vector<std::pair<Fault, short>> cases = {
        {Fault::kOverlong, RFID_E_BUFFER},
        {Fault::kDiffering, RFID_E_NOTEQUAL},
        {Fault::kStatusF, RFID_E_COMMAND},
        {Fault::kWrongPage, RFID_E_FORMAT},
    };
    for (const auto& [fault, code] : cases) {
        SCOPED_TRACE(orva::sim::FaultName(fault));
        reader->SetFault(Fault::kNone);
        ToolProcess tool(On({"watch", "3"}));
        ASSERT_TRUE(tool.WaitForLines(1, 5000));
        reader->SetFault(fault);
        const std::string shown = " (" + std::to_string(code) + ")\n";
        EXPECT_TRUE(tool.WaitForError(shown, 5000));
        // The noise is over: the next tag is delivered by the same watch.
        reader->SetFault(Fault::kNone);
        reader->SwapTag();
        EXPECT_TRUE(tool.WaitForLines(2, 5000)) << tool.Out();
        tool.Signal(SIGINT);
        const auto result = tool.Finish();
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> lines = Lines(result.out);
        ASSERT_EQ(lines.size(), 2u) << result.out;
        EXPECT_NE(lines[1].find(" 3 " + Page(3)), std::string::npos) << lines[1];
        // Each report a line of its own; the fault's result among them (the rest of a cut
        // line may follow as a line that differs).
        const std::vector<std::string> reports = Lines(result.err);
        bool reported = false;
        for (const std::string& line : reports) {
            EXPECT_TRUE(IsNoiseReport(line, 3)) << line;
            reported = reported || std::regex_match(line, std::regex(ReportLine(3, code)));
        }
        EXPECT_TRUE(reported) << result.err;
        EXPECT_TRUE(reader->WaitForHostOpenCount(0, 2000));
    }
}

TEST_F(CliTest, WatchWithReconnectGoesOnWhenTheReaderComesBack) {
    char dir[] = "/tmp/orva-cli-reconnect-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    orva::sim::Options options;
    options.linkPath = std::string(dir) + "/reader";
    auto first = std::make_unique<ReaderSimulator>(options);
    std::string error;
    ASSERT_TRUE(first->Start(&error)) << error;

    ToolProcess tool({"--port", options.linkPath, "watch", "3", "--reconnect", "--count", "2"});
    ASSERT_TRUE(tool.WaitForLines(1, 5000));
    first->SetFault(Fault::kHangup);
    ASSERT_TRUE(tool.WaitForError("lost", 5000));
    EXPECT_TRUE(tool.Running()) << tool.Out();
    // The adapter plugged back: another device behind the same name.
    first.reset();
    ReaderSimulator second(options);
    ASSERT_TRUE(second.Start(&error)) << error;

    const auto result = tool.Finish();
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_NE(lines[1].find(" 3 " + second.CurrentTag()->pages[3]), std::string::npos);
    const std::vector<std::string> reports = Lines(result.err);
    ASSERT_EQ(reports.size(), 2u) << result.err;
    EXPECT_TRUE(std::regex_match(reports[0],
                                 std::regex(ReportLine(3, RFID_E_READ) + "; the reader is lost.*")))
        << reports[0];
    EXPECT_TRUE(std::regex_match(reports[1], std::regex(std::string("orva-rfid: ") + kIsoTime +
                                                        " page 3: the reader is back")))
        << reports[1];
    EXPECT_TRUE(second.WaitForHostOpenCount(0, 2000));
    second.Stop();
    rmdir(dir);
}

TEST_F(CliTest, WatchEndsWhenTheDeviceVanishes) {
    ToolProcess tool(On({"watch", "3"}));
    ASSERT_TRUE(tool.WaitForLines(1, 5000));
    reader->SetFault(Fault::kHangup);
    const auto result = tool.Finish();
    EXPECT_EQ(result.status, RFID_E_READ);
    EXPECT_EQ(result.err, "orva-rfid: Error reading data (12): " + reader->DevicePath() +
                              ": Input/output error \u2014 the device has gone away or has no "
                              "serial line behind it\n");
}

// The name the system gives this process, as the tool finds it among a device's holders.
std::string OwnName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Another program reading the reader's device (here a thread of this process) is not a
// vanished reader: read names it, watch reports it as noise and goes on until interrupted, and
// a real hang-up beside it still ends watch with 12 at once.
TEST_F(CliTest, AnotherProgramReadingThePortIsNamedAndIsNoVanishedReader) {
    orva::testing::CompetingReader other(reader->DevicePath());
    ASSERT_TRUE(other.opened());
    const std::string named = "another program is reading " + reader->DevicePath() + " (" +
                              OwnName() + ", pid " + std::to_string(getpid()) +
                              ") \u2014 stop it or exclude the device from it";
    // Which of the two readers gets the reader's bytes is up to the scheduler: a read may get
    // some of them itself. None says the device has gone away, and the first that loses its
    // reply to the other reader names it.
    bool namedIt = false;
    for (int attempt = 0; attempt < 10 && !namedIt; ++attempt) {
        const auto read = Run({"read", "5"});
        EXPECT_EQ(read.err.find("gone away"), std::string::npos) << read.err;
        namedIt = read.status != 0 && read.err.find(named) != std::string::npos;
    }
    EXPECT_TRUE(namedIt) << "no read named " << named;

    {
        ToolProcess watch(On({"watch", "5"}));
        ASSERT_TRUE(watch.WaitForError(named, 10000)) << watch.Finish(0).err;
        EXPECT_TRUE(watch.Running());
        watch.Signal(SIGINT);
        const auto result = watch.Finish();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.find("gone away"), std::string::npos) << result.err;
    }

    ToolProcess watch(On({"watch", "5"}));
    ASSERT_TRUE(watch.WaitForError(named, 10000)) << watch.Finish(0).err;
    reader->SetFault(Fault::kHangup);
    const auto hungUp = std::chrono::steady_clock::now();
    const auto result = watch.Finish();
    EXPECT_EQ(result.status, RFID_E_READ) << result.err;
    EXPECT_NE(result.err.find("gone away"), std::string::npos) << result.err;
    // Far above the moment the hang-up is seen (teardown included, on a busy machine), below
    // the 10 s after which Finish would have killed a watch that went on.
    EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(8));
}

// A reader that floods garbage until watch has summed up its first 10 s of reports, watched in
// text and in JSON at once (a reader each): a few reports a second of each kind, the rest
// counted in a summary line, far below a line per garbled reply.
TEST_F(CliTest, WatchReportsAFloodOfLineNoiseAtAFewLinesASecond) {
    ReaderSimulator second;
    std::string error;
    ASSERT_TRUE(second.Start(&error)) << error;
    ToolProcess text(On({"watch", "5"}));
    ToolProcess json({"--json", "--port", second.DevicePath(), "watch", "5"});
    ASSERT_TRUE(text.WaitForLines(1, 5000));
    ASSERT_TRUE(json.WaitForLines(1, 5000));
    reader->SetFault(Fault::kGarbage);
    second.SetFault(Fault::kGarbage);
    // The first summary comes 10 s after the first report held back.
    EXPECT_TRUE(text.WaitForError("more line-noise reports", 30000));
    EXPECT_TRUE(json.WaitForError("\"event\":\"noise_summary\"", 30000));
    text.Signal(SIGINT);
    json.Signal(SIGINT);
    for (ToolProcess* tool : {&text, &json}) {
        const auto result = tool->Finish();
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> reports = Lines(result.err);
        EXPECT_LE(reports.size(), 100u) << result.err;
        bool summarised = false;
        if (tool == &text) {
            const std::regex summary(
                std::string("orva-rfid: ") + kIsoTime +
                " page 5: [0-9,]+ more line-noise reports in the last [0-9]+ s");
            for (const std::string& line : reports) summarised |= std::regex_match(line, summary);
            EXPECT_TRUE(summarised) << result.err;
            continue;
        }
        // With --json every report is a JSON line of its own: the noise with its code, the
        // summary with the count held back.
        for (const std::string& line : reports) {
            const auto event = ParseFlatJson(line);
            ASSERT_TRUE(event.has_value()) << line;
            EXPECT_EQ(event->strings.at("command"), "watch");
            EXPECT_EQ(event->strings.at("device"), second.DevicePath());
            EXPECT_EQ(event->numbers.at("page"), 5);
            EXPECT_TRUE(std::regex_match(event->strings.at("time"), std::regex(kIsoTime)));
            const std::string& kind = event->strings.at("event");
            if (kind == "noise_summary") {
                summarised = true;
                EXPECT_GT(event->numbers.at("held_back"), 0) << line;
                EXPECT_GT(event->numbers.at("seconds"), 0) << line;
            } else {
                EXPECT_EQ(kind, "noise") << line;
                const short code = static_cast<short>(event->numbers.at("code"));
                EXPECT_STREQ(event->strings.at("name").c_str(), ErrorCodeName(code)) << line;
                EXPECT_EQ(event->strings.at("message"), ErrorMessageEng(code)) << line;
            }
        }
        EXPECT_TRUE(summarised) << result.err;
    }
}

TEST_F(CliTest, ResetSendsTheResetCommand) {
    const auto result = Run({"reset"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Reset ends without the answer when it is late; a busy simulator may not have read the
    // command yet.
    ASSERT_TRUE(reader->WaitForCommands(1, 2000));
    EXPECT_TRUE(Contains(reader->ReceivedCommands(), "Z\r\n"));
}

TEST_F(CliTest, UsageErrorsExitWith64BeforeTouchingThePort) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"frobnicate"}, {"read", "five"}, {"--tag-type", "2", "version"}, {"read"}}) {
        SCOPED_TRACE(args[0]);
        const auto result = Run(args);
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.err.rfind("orva-rfid: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("--help"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(reader->ReceivedCommands().empty());
}

TEST_F(CliTest, JsonLinesParseAndEscapeTheReadersText) {
    // Manufacturer `"\`, product TAB and U+0001, version with a Windows-1252 u-umlaut.
    reader->SetVersionLine(
        "V\"\\\t\x01"
        "ab\xFC"
        "1"
        "1234");
    const auto version = Run({"--json", "version"});
    EXPECT_EQ(version.status, 0) << version.err;
    const auto json = ParseFlatJson(Lines(version.out).at(0));
    ASSERT_TRUE(json.has_value()) << version.out;
    EXPECT_EQ(json->strings.at("command"), "version");
    EXPECT_EQ(json->strings.at("manufacturer"), "\"\\");
    EXPECT_EQ(json->strings.at("product"), "\t\x01");
    EXPECT_EQ(json->strings.at("version"), u8"abü1");
    EXPECT_EQ(json->strings.at("serial"), "1234");
    // The text form shows the control characters instead of sending them to the terminal.
    EXPECT_NE(Run({"version"}).out.find("product: \\x09\\x01\n"), std::string::npos);

    const auto read = Run({"--json", "read", "5"});
    const auto data = ParseFlatJson(Lines(read.out).at(0));
    ASSERT_TRUE(data.has_value()) << read.out;
    EXPECT_EQ(data->numbers.at("page"), 5);
    EXPECT_EQ(data->strings.at("data"), Page(5));

    reader->RemoveTag();
    const auto failed = Run({"--json", "--lang", "de", "read", "5"});
    EXPECT_EQ(failed.status, RFID_E_NOTAG);
    const auto error = ParseFlatJson(Lines(failed.out).at(0));
    ASSERT_TRUE(error.has_value()) << failed.out;
    EXPECT_EQ(error->strings.at("command"), "read");
    EXPECT_TRUE(error->flags.at("error"));
    EXPECT_EQ(error->numbers.at("code"), RFID_E_NOTAG);
    EXPECT_EQ(error->strings.at("name"), "RFID_E_NOTAG");
    EXPECT_EQ(error->strings.at("message"), "Kein Tag vorhanden");
    EXPECT_EQ(error->strings.at("device"), reader->DevicePath());
}

TEST_F(CliTest, ScanListsTheDevicesWhereAReaderAnswers) {
    const std::string missing = "/nonexistent/orva-reader";
    const std::string noSuchDevice =
        "orva-rfid: " + missing +
        ": no such device: Port not opened (10): No such file or "
        "directory \u2014 'orva-rfid scan' lists the readers it finds\n";
    const auto result = RunTool({"scan", missing, reader->DevicePath()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              reader->DevicePath() + ": manufacturer VL, product 01, version 0100, serial 1234\n");
    EXPECT_EQ(result.err, noSuchDevice);
    const auto none = RunTool({"scan", missing});
    EXPECT_EQ(none.status, kExitNoReader);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, noSuchDevice + "orva-rfid: no reader answered on 1 device\n");
}

// A device that opens but gives no version line: silence is no reply, a line that no reader
// sends is not a reader. Each is said per device, in text and as an error object with the
// reason, and the scan as a whole ends with its own status.
TEST_F(CliTest, ScanSaysForEachDeviceWhyItGaveNoAnswer) {
    struct Case {
        Fault fault;
        std::string reason;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Fault::kSilence, "no_reply", "no reply"},
        {Fault::kStatusN, "not_a_reader", "not a reader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        reader->SetFault(c.fault);
        const auto text = RunTool({"scan", reader->DevicePath()});
        EXPECT_EQ(text.status, kExitNoReader);
        EXPECT_EQ(text.out, "");
        const std::vector<std::string> lines = Lines(text.err);
        ASSERT_EQ(lines.size(), 2u) << text.err;
        EXPECT_EQ(lines[0].rfind("orva-rfid: " + reader->DevicePath() + ": " + c.text + ": ", 0),
                  0u)
            << lines[0];
        EXPECT_EQ(lines[1], "orva-rfid: no reader answered on 1 device");

        const auto json = RunTool({"--json", "scan", reader->DevicePath()});
        EXPECT_EQ(json.status, kExitNoReader);
        const std::vector<std::string> objects = Lines(json.out);
        ASSERT_EQ(objects.size(), 2u) << json.out;
        const auto device = ParseFlatJson(objects[0]);
        ASSERT_TRUE(device.has_value()) << objects[0];
        EXPECT_TRUE(device->flags.at("error"));
        EXPECT_EQ(device->strings.at("device"), reader->DevicePath());
        EXPECT_EQ(device->strings.at("reason"), c.reason);
        const short code = static_cast<short>(device->numbers.at("code"));
        EXPECT_STREQ(device->strings.at("name").c_str(), ErrorCodeName(code));
        const auto whole = ParseFlatJson(objects[1]);
        ASSERT_TRUE(whole.has_value()) << objects[1];
        EXPECT_EQ(whole->numbers.at("code"), kExitNoReader);
        EXPECT_EQ(whole->strings.at("name"), "EXIT_NO_READER");
    }
}

// The owner and group names and the mode of a path, as `ls -l` would show them.
struct Ownership {
    std::string owner, group, mode;
};
Ownership OwnershipOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    const passwd* user = getpwuid(info.st_uid);
    const group* grp = getgrgid(info.st_gid);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return {user != nullptr ? user->pw_name : std::to_string(info.st_uid),
            grp != nullptr ? grp->gr_name : std::to_string(info.st_gid), mode};
}

// A simulator behind a link (as orva-rfid-sim --link keeps one) and another on its bare
// pseudo-terminal: list shows both, from ORVA_RFID_PORT and from the command line, and neither
// simulator receives a byte.
TEST_F(CliTest, ListShowsALinkAndAPseudoTerminalWithoutWritingToThem) {
    char dir[] = "/tmp/orva-cli-list-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    orva::sim::Options options;
    options.linkPath = std::string(dir) + "/reader";
    ReaderSimulator linked(options);
    std::string error;
    ASSERT_TRUE(linked.Start(&error)) << error;
    const std::string pty = reader->DevicePath();
    const Ownership own = OwnershipOf(pty);
    const std::string link = options.linkPath;

    const auto text = RunTool({"list", link, pty});
    EXPECT_EQ(text.status, 0) << text.err;
    const std::string mayOpen = access(pty.c_str(), R_OK | W_OK) == 0 ? "may open" : "may not open";
    const std::string shown =
        ": pseudo-terminal, " + own.owner + ":" + own.group + " " + own.mode + ", " + mayOpen;
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 2u) << text.out;
    EXPECT_EQ(lines[0].rfind(link + " -> " + linked.DevicePath() + ": pseudo-terminal, ", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind(pty + shown, 0), 0u) << lines[1];

    // Without DEVICEs, the device of ORVA_RFID_PORT is among those listed.
    const auto json = RunTool({"--json", "list"}, "", {"ORVA_RFID_PORT=" + link});
    EXPECT_EQ(json.status, 0) << json.err;
    bool listed = false;
    for (const std::string& line : Lines(json.out)) {
        const auto object = ParseFlatJson(line);
        ASSERT_TRUE(object.has_value()) << line;
        EXPECT_EQ(object->strings.at("command"), "list");
        if (object->strings.at("device") != link) continue;
        listed = true;
        EXPECT_EQ(object->strings.at("target"), linked.DevicePath());
        EXPECT_EQ(object->strings.at("kind"), "pseudo_terminal");
        EXPECT_EQ(object->strings.at("owner"), OwnershipOf(link).owner);
        EXPECT_EQ(object->strings.at("group"), OwnershipOf(link).group);
        EXPECT_EQ(object->strings.at("mode"), OwnershipOf(link).mode);
        EXPECT_EQ(object->flags.at("may_open"), access(link.c_str(), R_OK | W_OK) == 0);
    }
    EXPECT_TRUE(listed) << json.out;

    const auto missing = RunTool({"--json", "list", std::string(dir) + "/none"});
    EXPECT_EQ(missing.status, 0) << missing.err;
    const auto none = ParseFlatJson(Lines(missing.out).at(0));
    ASSERT_TRUE(none.has_value()) << missing.out;
    EXPECT_EQ(none->strings.at("kind"), "missing");
    EXPECT_FALSE(none->flags.at("may_open"));

    EXPECT_TRUE(reader->ReceivedCommands().empty());
    EXPECT_TRUE(linked.ReceivedCommands().empty());
    EXPECT_EQ(reader->HostOpenCount(), 0);
    EXPECT_EQ(linked.HostOpenCount(), 0);
    linked.Stop();
    std::filesystem::remove_all(dir);
}

// A command that talks to a reader takes its port from --port, else from ORVA_RFID_PORT, and
// without either says how to give one instead of trying a port of its own.
TEST_F(CliTest, ThePortComesFromTheOptionOrTheVariableAndNeverFromAGuess) {
    const std::vector<std::vector<std::string>> commands = {
        {"version"},    {"read", "5"},  {"write", "3", "0123456789ABCDEF"},
        {"login", "0"}, {"watch", "3"}, {"reset"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        const auto result = RunTool(args, std::string(kPassword0) + "\n", {"ORVA_RFID_PORT="});
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "orva-rfid: no port given for " + args[0] +
                                  ": use --port PORT or set ORVA_RFID_PORT ('orva-rfid list' "
                                  "shows the serial devices)\nTry 'orva-rfid --help'.\n");
    }
    const auto json = RunTool({"--json", "read", "5"}, "", {"ORVA_RFID_PORT="});
    EXPECT_EQ(json.status, kExitUsage);
    const auto error = ParseFlatJson(Lines(json.out).at(0));
    ASSERT_TRUE(error.has_value()) << json.out;
    EXPECT_EQ(error->strings.at("command"), "read");
    EXPECT_EQ(error->numbers.at("code"), kExitUsage);
    EXPECT_EQ(error->strings.at("name"), "EXIT_USAGE");
    EXPECT_NE(error->strings.at("message").find("ORVA_RFID_PORT"), std::string::npos);
    EXPECT_TRUE(reader->ReceivedCommands().empty());

    // The variable's port, read as --port reads it; --port before it.
    const auto fromVariable =
        RunTool({"read", "5"}, "", {"ORVA_RFID_PORT=" + reader->DevicePath()});
    EXPECT_EQ(fromVariable.status, 0) << fromVariable.err;
    EXPECT_EQ(fromVariable.out, Page(5) + "\n");
    const auto optionFirst = RunTool({"--port", reader->DevicePath(), "read", "5"}, "",
                                     {"ORVA_RFID_PORT=/nonexistent/orva-reader"});
    EXPECT_EQ(optionFirst.status, 0) << optionFirst.err;
    const auto wrong = RunTool({"read", "5"}, "", {"ORVA_RFID_PORT=0"});
    EXPECT_EQ(wrong.status, kExitUsage);
    EXPECT_EQ(wrong.err.rfind("orva-rfid: ORVA_RFID_PORT: port number must be 1 to 32767", 0), 0u)
        << wrong.err;
}

TEST(CliSimulatorTest, SimOptionUsesABuiltInReader) {
    const auto read = RunTool({"--sim", "read", "5"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, Tag::Default().pages[5] + "\n");
    const auto login = RunTool({"--sim", "login", "1"}, "FFFFFFFFFFFFFFFF\n");
    EXPECT_EQ(login.status, 0) << login.err;
    // Each call a new simulated reader, as --help says: a write is not seen by the next call.
    const std::string other =
        Tag::Default().pages[5] == "FFFFFFFFFFFFFFFF" ? "0000000000000000" : "FFFFFFFFFFFFFFFF";
    EXPECT_EQ(RunTool({"--sim", "write", "5", other}).status, 0);
    EXPECT_EQ(RunTool({"--sim", "read", "5"}).out, Tag::Default().pages[5] + "\n");
}

TEST(CliSimulatorTest, DemoRunsEveryStepWithoutShowingThePassword) {
    const auto result = RunTool({"demo"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const char* step : {"GetVersion", "WritePage", "ReadPageOnce", "Login", "InitReader"}) {
        EXPECT_NE(result.out.find(step), std::string::npos) << step;
    }
    EXPECT_NE(result.out.find("Done: every step went as expected."), std::string::npos);
    EXPECT_EQ(result.out.find(kPassword0), std::string::npos);
    EXPECT_EQ(result.err, "");
    EXPECT_LT(result.seconds, 8.0);
}

}  // namespace
}  // namespace orva::cli::testing
