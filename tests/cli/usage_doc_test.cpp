// SPDX-License-Identifier: MIT
// The description of a tool rendered as --help and as a manual page, and the hints that follow
// the operating system's reasons on a failure line.

#include "tools/usage/usage_doc.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/lines.h"
#include "tools/orva-rfid/os_error_hint.h"
#include "tools/usage/command_line.h"

namespace orva::cli {
namespace {

using testing::Lines;
using usage::Document;

// Shared by the help and the manual page tests, so a change here shifts the expected text of both.
// The entries are picked for their edges: characters that roff reads as commands, an option
// without a short form, a description that must wrap and a term wider than its column.
Document Sample() {
    Document d;
    d.name = "orva-test";
    d.summary = "a tool for the test";
    d.synopsis = "[options] COMMAND";
    d.description = {".starts with a dot, 'then quotes, a back\\slash and --json in read-back"};
    d.options = {{"-p, --port PORT", "the port"}, {"--json", "JSON lines"}};
    // The description column starts at 20: an indent of 2, the 16 characters of the scan term and
    // a gap of 2. On one line the text would end at 20 + 30 + 1 + 60 = 111, so it breaks at its
    // only space, and the y's then end exactly at 80. The watch term has 40 characters and does
    // not widen the column.
    d.commands = {
        {"scan [DEVICE...]", std::string(30, 'x') + " " + std::string(60, 'y')},
        {"watch PAGE [--every SECONDS] [--count N]", "continuous reading"},
    };
    d.exitSummary = "the control's code";
    // The single codes, the examples, the files and the references appear in the manual page only;
    // the help ends with the exit summary.
    d.exitCodes = {{"0", "success"}, {"64", "a usage error"}};
    d.examples = {{"orva-test -p 1 scan", "scans"}};
    d.files = {{"/dev/serial/by-id/*", "stable names"}};
    d.seeAlso = {"orva-rfid-sim(1)", "orva-rfid(1)", "The README."};
    return d;
}

TEST(UsageDocTest, HelpAlignsTermsAndWrapsWithinEightyColumns) {
    const std::vector<std::string> lines = Lines(usage::HelpText(Sample()));
    // size() counts bytes, which equals columns here because the sample is plain ASCII. The limit
    // is inclusive, and the line of y's reaches it.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    // Options and commands have a column each: 19 for the options (2 + 15 + 2, from "-p, --port
    // PORT") and 20 for the commands.
    const std::vector<std::string> expected = {
        "usage: orva-test [options] COMMAND",
        "",
        ".starts with a dot, 'then quotes, a back\\slash and --json in read-back",
        "",
        "options:",
        // A long option without a short form lines up with the long forms.
        "  -p, --port PORT  the port",
        "      --json       JSON lines",
        "",
        "commands:",
        // A description that does not fit wraps below its own start; a term too long for the
        // column stands alone.
        "  scan [DEVICE...]  " + std::string(30, 'x'),
        "                    " + std::string(60, 'y'),
        "  watch PAGE [--every SECONDS] [--count N]",
        "                    continuous reading",
        "",
        "exit status: the control's code",
    };
    EXPECT_EQ(lines, expected);
}

// Escaping depends on the place: the dot gets \& only because it starts a line, and the hyphens of
// --json become \- while the one in read-back stays as it is.
TEST(UsageDocTest, ManualPageHasEverySectionInOrderAndEscapesWhatRoffWouldRead) {
    // Version and date are passed in, so the title line is the same on every run.
    const std::string page = usage::ManPage(Sample(), "1.2.3", "2025-03-01");
    const std::vector<std::string> lines = Lines(page);
    std::vector<std::string> sections;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only there, which makes this a test for
        // the prefix; substr(4) then drops ".SH ".
        if (line.rfind(".SH ", 0) == 0) sections.push_back(line.substr(4));
    }
    // The two titles of two words are quoted because a macro splits its arguments at spaces.
    // Commands come before options here, the other way round than in the help.
    EXPECT_EQ(sections,
              (std::vector<std::string>{"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS",
                                        "\"EXIT STATUS\"", "EXAMPLES", "FILES", "\"SEE ALSO\""}));
    // Compares whole lines, so stray text before or after an expected line fails too.
    const auto has = [&](const std::string& line) {
        for (const std::string& l : lines) {
            if (l == line) return true;
        }
        return false;
    };
    EXPECT_TRUE(
        has(".TH \"ORVA\\-TEST\" \"1\" \"2025-03-01\" \"orva\\-test 1.2.3\" "
            "\"User Commands\""));
    EXPECT_TRUE(has("orva\\-test \\- a tool for the test"));
    // A line that starts with a dot or a quote would be a request; a backslash an escape.
    EXPECT_TRUE(
        has("\\&.starts with a dot, 'then quotes, a back\\eslash and \\-\\-json in "
            "read-back"));
    // Options bold, values italic, the syntax roman; each command in the synopsis.
    EXPECT_TRUE(has("\\fB\\-p\\fR, \\fB\\-\\-port\\fR \\fIPORT\\fR"));
    EXPECT_TRUE(has("\\fBscan\\fR [\\fIDEVICE\\fR...]"));
    // The synopsis takes "[options] COMMAND" and puts each command with its arguments in the place
    // of COMMAND. Brackets stay outside the font changes, and each change returns to roman with
    // \fR.
    EXPECT_TRUE(
        has("[\\fIoptions\\fR] \\fBwatch\\fR \\fIPAGE\\fR [\\fB\\-\\-every\\fR "
            "\\fISECONDS\\fR] [\\fB\\-\\-count\\fR \\fIN\\fR]"));
    EXPECT_TRUE(has(".B orva\\-test \\-p 1 scan"));
    EXPECT_TRUE(has(".I /dev/serial/by\\-id/*"));
    // .BR sets its arguments in bold and roman by turns, so the name is bold and "(1)," is not.
    // The comma joins two page references; the second one has none, since a sentence follows it,
    // and that sentence stays plain text.
    EXPECT_TRUE(has(".BR orva\\-rfid\\-sim (1),"));
    EXPECT_TRUE(has(".BR orva\\-rfid (1)"));
    EXPECT_TRUE(has("The README."));
}

// The values are positional, so the order of the fields matters. An option's fourth value lists
// the commands it belongs to, and an empty list makes it an option of the whole tool.
usage::CommandLine SampleLine() {
    usage::CommandLine line;
    line.tool = "orva-test";
    line.options = {
        {"-p", "--port", "PORT", {}, "the port", {}},
        {"", "--json", "", {}, "JSON lines", {}},
        {"", "--every", "SECONDS", {"watch"}, "", {}},
        {"", "--reconnect", "", {"watch"}, "", {}},
    };
    // The flag after an argument's name makes it optional and repeatable: true turns DEVICE into
    // "[DEVICE...]", false leaves PAGE bare.
    line.commands = {
        {"watch", {{"PAGE", false, {}}}, "continuous reading"},
        {"scan", {{"DEVICE", true, {}}}, "asks every device"},
    };
    return line;
}

// Each entry's term with its description.
using Terms = std::vector<std::pair<std::string, std::string>>;

// Reduces the entries to pairs of strings, which GoogleTest can compare and print. Order and
// duplicates are kept, so both count in the comparison.
Terms TermsOf(const std::vector<usage::Entry>& entries) {
    Terms terms;
    for (const usage::Entry& entry : entries) terms.emplace_back(entry.term, entry.description);
    return terms;
}

TEST(UsageDocTest, TermsShowNamesValuesArgumentsAndEachCommandsOwnOptions) {
    // The options of every command in the options; a command's own ones in its term.
    EXPECT_EQ(TermsOf(usage::OptionEntries(SampleLine())),
              (Terms{{"-p, --port PORT", "the port"}, {"--json", "JSON lines"}}));
    // --every and --reconnect belong to watch alone and stand in its term, the one with its value
    // and the other bare. The scan term shows neither of them.
    EXPECT_EQ(TermsOf(usage::CommandEntries(SampleLine())),
              (Terms{{"watch PAGE [--every SECONDS] [--reconnect]", "continuous reading"},
                     {"scan [DEVICE...]", "asks every device"}}));
}

TEST(UsageDocTest, TheCompletionTakesOnlyWhatItCanHoldAsItIs) {
    // The unspoiled sample has to pass first; otherwise the throws below could come from the
    // sample and not from the spoiler.
    EXPECT_NO_THROW(usage::BashCompletion(SampleLine()));
    // Each function spoils one thing: a space in the tool's name, a quote in an option, a command
    // substitution as a command's name, a word with a space among good ones, a device pattern that
    // is not absolute, and one with a space.
    const std::vector<std::function<void(usage::CommandLine*)>> spoilers = {
        [](usage::CommandLine* l) { l->tool = "orva test"; },
        [](usage::CommandLine* l) { l->options[0].longName = "--po\"rt"; },
        [](usage::CommandLine* l) { l->commands[0].name = "$(reboot)"; },
        [](usage::CommandLine* l) {
            l->options[0].value = {usage::Offer::kWords, {"a", "b c"}};
        },
        [](usage::CommandLine* l) {
            l->options[0].value = {usage::Offer::kDevices, {}};
            l->devicePatterns = {"dev/ttyUSB*"};
        },
        [](usage::CommandLine* l) {
            l->options[0].value = {usage::Offer::kDevices, {}};
            l->devicePatterns = {"/dev/tty USB*"};
        },
    };
    for (std::size_t i = 0; i < spoilers.size(); ++i) {
        SCOPED_TRACE(i);
        // A new sample for each round, so that an earlier spoiler cannot cause the throw of a
        // later one.
        usage::CommandLine line = SampleLine();
        spoilers[i](&line);
        EXPECT_THROW(usage::BashCompletion(line), std::invalid_argument);
    }
}

TEST(OsErrorHintTest, EachReasonAUserCanActOnHasItsHint) {
    const std::string dialout = "add your user to the 'dialout' group and log in again";
    const std::string scan = "'orva-rfid scan' lists the readers it finds";
    const std::string busy = "another program holds the port";
    // The codes fall into groups that share a hint: two for permission, three for a device that is
    // not there, one for a busy port. EINVAL and 0 stand for reasons without advice and give an
    // empty string.
    const std::vector<std::pair<int, std::string>> cases = {
        {EACCES, dialout}, {EPERM, dialout}, {ENOENT, scan}, {ENODEV, scan},
        {ENXIO, scan},     {EBUSY, busy},    {EINVAL, ""},   {0, ""},
    };
    // A device whose owner and group cannot be had: the group of Debian's serial devices.
    const std::string gone = "/nonexistent/orva-device";
    for (const auto& [code, hint] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(OsErrorHint(code, gone, Language::kEnglish), hint);
        // Every hint has its German form; no hint stays none.
        EXPECT_EQ(OsErrorHint(code, gone, Language::kGerman).empty(), hint.empty());
    }
    // In the loop the German hints are only checked for being there; this one is compared word for
    // word.
    EXPECT_EQ(OsErrorHint(EACCES, gone, Language::kGerman),
              "den eigenen Benutzer in die Gruppe 'dialout' aufnehmen und neu anmelden");
}

// The owner, group and mode are passed in as values, so no files of these users are needed and the
// test runs without root.
TEST(OsErrorHintTest, APermissionHintSaysWhatHelpsForThatDevice) {
    struct Case {
        DeviceAccess access;
        std::string english;
        std::string german;
    };
    // The group is considered first and needs both bits: 0660 gives it 6, read and write, while
    // 0620 gives it 2, write only. Then the owner is considered: 6 in 0620 and 0600 leads to "only
    // ... may open it". In 0444 nobody has both bits, which leaves root, whom the mode does not
    // stop.
    const std::vector<Case> cases = {
        {{"root", "dialout", 0660},
         "add your user to the 'dialout' group and log in again",
         "den eigenen Benutzer in die Gruppe 'dialout' aufnehmen und neu anmelden"},
        // The group of the device, whichever it is.
        {{"root", "tty", 0660},
         "add your user to the 'tty' group and log in again",
         "den eigenen Benutzer in die Gruppe 'tty' aufnehmen und neu anmelden"},
        // A group that may only read or only write does not help.
        {{"root", "dialout", 0620},
         "only root may open it (mode 0620, group dialout)",
         "nur root darf es \u00f6ffnen (Modus 0620, Gruppe dialout)"},
        {{"root", "root", 0600},
         "only root may open it (mode 0600, group root)",
         "nur root darf es \u00f6ffnen (Modus 0600, Gruppe root)"},
        {{"anna", "anna", 0600},
         "only anna may open it (mode 0600, group anna)",
         "nur anna darf es \u00f6ffnen (Modus 0600, Gruppe anna)"},
        {{"root", "dialout", 0444},
         "its mode 0444 lets nobody but root read and write it",
         "sein Modus 0444 erlaubt niemandem au\u00dfer root Lesen und Schreiben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(PermissionHint(c.access, Language::kEnglish), c.english);
        EXPECT_EQ(PermissionHint(c.access, Language::kGerman), c.german);
    }
}

}  // namespace
}  // namespace orva::cli
