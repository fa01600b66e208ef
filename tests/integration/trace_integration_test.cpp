// SPDX-License-Identifier: MIT
// The trace of each transaction against the simulator holds what the simulator's log shows:
// every command it received, in order, and the reply bytes it sent, as far as the control read
// them; with the call's name and its result.
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "control/trace.h"
#include "tests/integration/simulated_reader.h"

namespace orva {

namespace {

struct Wire {
    std::vector<std::string> written;  // each write (trace) or command received (log), quoted
    std::string read;                  // the reply bytes, quoted, without the quotes, joined
};

// The trace's "> " and "< " lines, or the log's "rx " and "tx " lines, of a file.
Wire WireOf(const std::string& path, const std::string& writeMark, const std::string& readMark,
            std::vector<std::string>* events = nullptr) {
    Wire wire;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (events != nullptr) events->push_back(line);
        const std::size_t write = line.find(" " + writeMark + " \"");
        const std::size_t read = line.find(" " + readMark + " \"");
        if (write != std::string::npos)
            wire.written.push_back(line.substr(write + writeMark.size() + 2));
        if (read != std::string::npos) {
            const std::string quoted = line.substr(read + readMark.size() + 2);
            wire.read += quoted.substr(1, quoted.size() - 2);
        }
    }
    return wire;
}

struct Case {
    const char* name;
    const char* method;
    std::function<short(CORVA_RFIDCtrl&)> call;
    short expected;
    bool streams;  // the reader goes on sending after the control has what it needs
};

class TraceIntegrationTest : public SimulatedReaderTest,
                             public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/orva-trace-it-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        orva::sim::Options options;
        options.logPath = m_dir + "/sim.log";
        StartReader(options);
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + m_dir + "'").c_str()), 0); }

    std::string m_dir;
};

TEST_P(TraceIntegrationTest, HoldsTheBytesOfTheSimulatorsLog) {
    const Case& c = GetParam();
    TracingCommPlatform traced(m_platform);
    CORVA_RFIDCtrl control(traced);
    TraceSetting setting;
    setting.path = m_dir + "/trace.log";
    traced.SetTrace(TraceWriter::For(setting));
    EXPECT_EQ(c.call(control), c.expected);

    std::vector<std::string> events;
    const Wire trace = WireOf(setting.path, ">", "<", &events);
    // Everything the control wrote has reached the simulator before its log is read.
    EXPECT_TRUE(m_reader->WaitForCommands(trace.written.size(), 5000));
    m_reader->Stop();
    const Wire log = WireOf(m_dir + "/sim.log", "rx", "tx");
    EXPECT_EQ(trace.written, log.written);
    ASSERT_FALSE(trace.read.empty());
    if (c.streams) {
        EXPECT_EQ(log.read.compare(0, trace.read.size(), trace.read), 0)
            << "read: " << trace.read << "\nsent: " << log.read;
    } else {
        EXPECT_EQ(trace.read, log.read);
    }
    const std::regex call(".* call " + std::string(c.method) + "\\(.*");
    const std::regex result(".* return " + std::to_string(c.expected) + " RFID_\\w+ in .*");
    int calls = 0;
    int results = 0;
    for (const std::string& event : events) {
        calls += std::regex_match(event, call);
        results += std::regex_match(event, result);
    }
    EXPECT_GE(calls, 1);
    EXPECT_GE(results, 1);
}

short Version(CORVA_RFIDCtrl& c) {
    HostString a, b, d, e;
    return c.GetVersion(1, &a, &b, &d, &e);
}

short ReadOnce(CORVA_RFIDCtrl& c) {
    HostString page;
    return c.ReadPageOnce(1, 5, &page);
}

short ReadWait(CORVA_RFIDCtrl& c) {
    HostString page;
    return c.ReadPageWait(1, 6, &page, 2);
}

short Continuous(CORVA_RFIDCtrl& c) {
    short code = c.InitReader(1, 3, FALSE, 0);
    HostString page;
    for (int i = 0; i < 3 && code == RFID_OK; ++i) code = c.ReadPage(&page);
    c.CloseReader();
    return code;
}

INSTANTIATE_TEST_SUITE_P(
    EveryTransaction, TraceIntegrationTest,
    ::testing::Values(
        Case{"GetVersion", "GetVersion", Version, RFID_OK, false},
        Case{"Reset", "Reset", [](CORVA_RFIDCtrl& c) { return c.Reset(1); }, RFID_OK, false},
        Case{"ReadPageOnce", "ReadPageOnce", ReadOnce, RFID_OK, true},
        Case{"ReadPageWait", "ReadPageWait", ReadWait, RFID_OK, true},
        Case{"WritePage", "WritePage",
             [](CORVA_RFIDCtrl& c) { return c.WritePage(1, 7, "00112233445566AA"); }, RFID_OK,
             true},
        Case{"LoginAccepted", "Login",
             [](CORVA_RFIDCtrl& c) { return c.Login(1, 1, "FFFFFFFFFFFFFFFF"); }, RFID_OK, false},
        Case{"LoginRefused", "Login",
             [](CORVA_RFIDCtrl& c) { return c.Login(1, 0, "0123456789ABCDEF"); }, RFID_E_PASSWORD,
             false},
        Case{"ContinuousReading", "InitReader", Continuous, RFID_OK, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace orva
