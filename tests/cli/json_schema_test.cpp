// SPDX-License-Identifier: MIT
// Every JSON object that orva-rfid prints, and every example of docs/json.md, against the
// schema that docs/json.md calls the contract (docs/orva-rfid.schema.json), validated by
// python3-jsonschema: every command with its results and failures, usage errors, list, scan,
// and watch with line noise, its summary, a lost and a returning reader.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/reader_simulator.h"
#include "tests/cli/flat_json.h"
#include "tests/cli/lines.h"
#include "tests/cli/tool_process.h"
#include "tests/support/child_process.h"
#include "tests/support/markdown_blocks.h"

namespace orva::cli::testing {
namespace {

namespace fs = std::filesystem;
using orva::sim::Fault;
using orva::sim::ReaderSimulator;

const std::string kSchema = std::string(ORVA_SOURCE_DIR) + "/docs/orva-rfid.schema.json";
const std::string kValidator = std::string(ORVA_SOURCE_DIR) + "/tests/cli/validate_json.py";
const char kPassword0[] = "0000000000000000";

// The validator's verdict on the lines: its exit status 0 when each line is as `valid` says.
struct Verdict {
    int status;
    std::string report;
};
Verdict Validate(const std::vector<std::string>& lines, const fs::path& file, bool valid) {
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << "\n";
    out.close();
    std::vector<std::string> args = {kValidator, kSchema, file.string()};
    if (!valid) args.push_back("--invalid");
    orva::testing::ChildProcess child(ORVA_PYTHON3, args);
    child.CloseStdin();
    const int status = child.Wait(60000);
    return {status, child.Out() + child.Err()};
}

// The kind of an object as the schema tells them apart: the command, and the event or "error".
std::string KindOf(const FlatJson& json) {
    const auto command = json.strings.find("command");
    std::string kind = command != json.strings.end() ? command->second : "(none)";
    if (json.flags.count("error") != 0) return kind + " error";
    const auto event = json.strings.find("event");
    return event != json.strings.end() ? kind + " " + event->second : kind;
}

class JsonSchemaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/orva-cli-json-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        std::string error;
        ASSERT_TRUE(m_reader.Start(&error)) << error;
    }
    void TearDown() override {
        m_reader.Stop();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // Takes every line of a --json run: each line of standard output is an object, and so is
    // each line of standard error that is not for people (the failure line "orva-rfid: ..."
    // and the pointer to --help after a usage error).
    void Take(const ToolProcess::Result& result, const std::string& what) {
        for (const std::string& line : Lines(result.out)) {
            EXPECT_EQ(line.rfind('{', 0), 0u) << what << ": " << line;
            Keep(line, what);
        }
        for (const std::string& line : Lines(result.err)) {
            if (line.rfind("orva-rfid: ", 0) == 0 || line == "Try 'orva-rfid --help'.") continue;
            EXPECT_EQ(line.rfind('{', 0), 0u) << what << ": " << line;
            Keep(line, what);
        }
    }
    void Run(const std::vector<std::string>& args, const std::string& input = "",
             std::vector<std::string> env = {"ORVA_RFID_PORT="}) {
        std::vector<std::string> all = {"--json"};
        all.insert(all.end(), args.begin(), args.end());
        Take(RunTool(all, input, std::move(env)), args[0]);
    }
    std::vector<std::string> On(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--port", m_reader.DevicePath()});
        return args;
    }

    void Keep(const std::string& line, const std::string& what) {
        const auto json = ParseFlatJson(line);
        EXPECT_TRUE(json.has_value()) << what << ": " << line;
        if (json) m_kinds.insert(KindOf(*json));
        m_lines.push_back(line);
    }

    fs::path m_dir;
    ReaderSimulator m_reader;
    std::vector<std::string> m_lines;
    std::set<std::string> m_kinds;
};

TEST_F(JsonSchemaTest, EveryObjectTheToolPrintsFollowsTheSchema) {
    // A reader that floods garbage while the other commands run, until watch sums up what it
    // held back; a reader behind a link that goes away and comes back.
    ReaderSimulator noisy;
    std::string error;
    ASSERT_TRUE(noisy.Start(&error)) << error;
    noisy.SetFault(Fault::kGarbage);
    ToolProcess flood({"--json", "--port", noisy.DevicePath(), "watch", "5"});

    orva::sim::Options linked;
    linked.linkPath = (m_dir / "reader").string();
    auto first = std::make_unique<ReaderSimulator>(linked);
    ASSERT_TRUE(first->Start(&error)) << error;
    ToolProcess lost(
        {"--json", "--port", linked.linkPath, "watch", "3", "--reconnect", "--count", "2"});
    ASSERT_TRUE(lost.WaitForLines(1, 5000));
    first->SetFault(Fault::kHangup);
    ASSERT_TRUE(lost.WaitForError("reader_lost", 5000));
    first.reset();
    ReaderSimulator second(linked);
    ASSERT_TRUE(second.Start(&error)) << error;
    Take(lost.Finish(), "watch --reconnect");

    Run(On({"version"}));
    Run(On({"read", "5"}));
    Run(On({"write", "3", "0123456789ABCDEF"}));
    Run(On({"login", "0"}), std::string(kPassword0) + "\n");
    Run(On({"login", "0"}), "0123456789ABCDEF\n");
    Run(On({"reset"}));
    Run(On({"watch", "4", "--every", "0", "--count", "2"}));
    Run(On({"read", "40"}));
    Run({"--sim", "read", "5"});
    Run({"--port", (m_dir / "none").string(), "version"});
    Run({"list", m_reader.DevicePath(), linked.linkPath, (m_dir / "none").string()});
    Run({"scan", m_reader.DevicePath(), (m_dir / "none").string()});
    // Usage errors: with and without a command, and the missing port.
    Run({"frobnicate"});
    Run({"read", "five"});
    Run({"read", "5"});
    Run({"demo"});
    m_reader.RemoveTag();
    Run(On({"read", "5"}));
    Run(On({"watch", "5", "--count", "1"}));
    m_reader.SetFault(Fault::kSilence);
    Run({"scan", m_reader.DevicePath()});

    ASSERT_TRUE(flood.WaitForError("noise_summary", 30000)) << flood.Finish(0).err;
    flood.Signal(SIGINT);
    Take(flood.Finish(), "watch with garbage");

    const std::set<std::string> expected = {
        "version",
        "read",
        "write",
        "login",
        "reset",
        "watch",
        "list",
        "scan",
        "read error",
        "version error",
        "login error",
        "scan error",
        "(none) error",
        "demo error",
        "watch noise",
        "watch noise_summary",
        "watch reader_lost",
        "watch reader_back",
    };
    for (const std::string& kind : expected) {
        EXPECT_EQ(m_kinds.count(kind), 1u) << "no object of the kind " << kind;
    }
    const Verdict verdict = Validate(m_lines, m_dir / "printed.jsonl", true);
    EXPECT_EQ(verdict.status, 0) << verdict.report;
}

// The examples of docs/json.md: each line of its json blocks is an object of the schema.
TEST_F(JsonSchemaTest, TheExamplesOfTheDocumentFollowTheSchema) {
    std::ifstream doc(std::string(ORVA_SOURCE_DIR) + "/docs/json.md");
    ASSERT_TRUE(doc.good());
    std::vector<std::string> examples;
    for (const orva::testing::FencedBlock& block : orva::testing::FencedBlocks(doc)) {
        if (block.language != "json") continue;
        for (const std::string& line : block.lines) {
            if (!line.empty()) examples.push_back(line);
        }
    }
    EXPECT_GE(examples.size(), 15u);
    const Verdict verdict = Validate(examples, m_dir / "examples.jsonl", true);
    EXPECT_EQ(verdict.status, 0) << verdict.report;
}

// The schema holds the vocabulary: an old or a misspelt name, a member too many, an error
// without its name or a value of the wrong kind is no object of the tool.
TEST_F(JsonSchemaTest, TheSchemaRejectsWhatTheToolMustNotPrint) {
    const std::vector<std::string> wrong = {
        R"({"command":"login","passwordNumber":0})",
        R"({"command":"scan","path":"/dev/ttyUSB0","manufacturer":"VL","product":"01","version":"0100","serial":"1234"})",
        R"({"command":"read","error":10,"name":"RFID_E_PORTOPEN","message":"Port not opened"})",
        R"({"command":"scan","error":true,"code":10,"message":"no reader answered on 1 device"})",
        R"({"command":"read","page":5,"data":"0123456789ABCDEF","extra":1})",
        R"({"command":"read","page":"5","data":"0123456789ABCDEF"})",
        R"({"command":"watch","event":"noise_summary","time":"2025-03-01T14:05:19.123+01:00","device":"/dev/ttyUSB0","page":5})",
        R"({"command":"list","device":"/dev/ttyUSB0","kind":"usb","may_open":"yes"})",
        R"(["not", "an", "object"])",
    };
    const Verdict verdict = Validate(wrong, m_dir / "wrong.jsonl", false);
    EXPECT_EQ(verdict.status, 0) << verdict.report;
}

}  // namespace
}  // namespace orva::cli::testing
