// SPDX-License-Identifier: MIT
// The traces that docs/troubleshooting.md shows are the traces the control writes: each one,
// marked in the page by "<!-- trace: NAME -->" before its block, is made again here against the
// simulator with the reader's behaviour it describes, and its events must match line by line
// (time, process, control and port left out; durations and device numbers as they vary).
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "control/trace.h"
#include "tests/integration/simulated_reader.h"
#include "tests/support/markdown_blocks.h"

namespace orva {

namespace {

// The events of trace lines: what follows time, process id, control and port, with the parts
// that differ from run to run made alike.
std::vector<std::string> Events(const std::vector<std::string>& lines) {
    static const std::regex prefix(R"(^\d+\.\d{6} \d+ #\d+ \S+ )");
    static const std::regex duration(R"( in \d+\.\d{3} ms$)");
    static const std::regex device(R"(/dev/pts/\d+)");
    std::vector<std::string> events;
    for (const std::string& line : lines) {
        if (!std::regex_search(line, prefix)) continue;
        std::string event = std::regex_replace(line, prefix, "");
        event = std::regex_replace(event, duration, " in ... ms");
        events.push_back(std::regex_replace(event, device, "/dev/pts/N"));
    }
    return events;
}

std::vector<std::string> DocumentedTrace(const std::string& name) {
    std::ifstream in(ORVA_TROUBLESHOOTING_DOC);
    for (const orva::testing::FencedBlock& block : orva::testing::FencedBlocks(in)) {
        if (block.before == "<!-- trace: " + name + " -->") return block.lines;
    }
    return {};
}

struct Case {
    const char* name;
    std::function<void(orva::sim::Options&)> reader;
    std::function<short(CORVA_RFIDCtrl&)> call;
};

class TroubleshootingDocTest : public SimulatedReaderTest,
                               public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {}
};

TEST_P(TroubleshootingDocTest, ShowsTheTraceTheControlWrites) {
    const Case& c = GetParam();
    orva::sim::Options options;
    c.reader(options);
    StartReader(options);
    char dir[] = "/tmp/orva-doc-trace-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    TraceSetting setting;
    setting.path = std::string(dir) + "/trace.log";
    {
        TracingCommPlatform traced(m_platform);
        CORVA_RFIDCtrl control(traced);
        traced.SetTrace(TraceWriter::For(setting));
        c.call(control);
    }
    std::vector<std::string> written;
    std::ifstream in(setting.path);
    for (std::string line; std::getline(in, line);) written.push_back(line);
    EXPECT_EQ(std::system(("rm -rf '" + std::string(dir) + "'").c_str()), 0);

    std::ostringstream actual;
    for (const std::string& line : written) actual << line << "\n";
    EXPECT_EQ(Events(DocumentedTrace(c.name)), Events(written))
        << "the control writes:\n<!-- trace: " << c.name << " -->\n```\n"
        << actual.str() << "```";
}

short ReadOnce(CORVA_RFIDCtrl& c) {
    HostString page;
    return c.ReadPageOnce(1, 5, &page);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TroubleshootingDocTest,
    ::testing::Values(
        Case{"healthy-read", [](orva::sim::Options&) {}, ReadOnce},
        Case{"no-tag", [](orva::sim::Options& o) { o.tagPresent = false; }, ReadOnce},
        Case{"silent-reader", [](orva::sim::Options& o) { o.fault = orva::sim::Fault::kSilence; },
             ReadOnce},
        Case{"line-noise", [](orva::sim::Options& o) { o.fault = orva::sim::Fault::kGarbage; },
             ReadOnce},
        Case{"vanished-device", [](orva::sim::Options& o) { o.fault = orva::sim::Fault::kHangup; },
             ReadOnce},
        Case{"wrong-password", [](orva::sim::Options&) {},
             [](CORVA_RFIDCtrl& c) { return c.Login(1, 0, "0123456789ABCDEF"); }}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::regex_replace(info.param.name, std::regex("-"), "_");
    });

}  // namespace

}  // namespace orva
