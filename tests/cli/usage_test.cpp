// The tools' --help against their manual pages and their parsers: the page lists the same
// commands and options as --help, term by term, and every option and command that the parser
// takes is in --help, and nothing else is.

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/lines.h"
#include "tests/support/child_process.h"

namespace orva::cli::testing {
namespace {

using orva::testing::ChildProcess;

struct Tool {
    const char* name;
    const char* program;
    const char* parserSource;  // where the parser compares an argument with each option's name
    const char* optionPattern;
};

const Tool kTools[] = {
    {"orva-rfid", ORVA_RFID_PATH, "tools/orva-rfid/options.cpp",
     R"re(name == "(--?[A-Za-z][-A-Za-z0-9]*)")re"},
    {"orva-rfid-sim", ORVA_RFID_SIM_PATH, "tools/orva-rfid-sim/main.cpp",
     R"re(arg == "(--?[A-Za-z][-A-Za-z0-9]*)")re"},
};

std::string Help(const Tool& tool) {
    ChildProcess child(tool.program, {"--help"});
    child.CloseStdin();
    EXPECT_EQ(child.Wait(10000), 0) << child.Err();
    return child.Out();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The terms of a section of --help ("options", "commands"): a term stands at the start of its
// line (after at most six spaces), its description after two spaces or on the next lines.
std::vector<std::string> HelpTerms(const std::string& help, const std::string& section) {
    std::vector<std::string> terms;
    bool inside = false;
    for (const std::string& line : Lines(help)) {
        if (line == section + ":") {
            inside = true;
        } else if (inside && line.empty()) {
            break;
        } else if (inside) {
            const std::size_t start = line.find_first_not_of(' ');
            if (start == std::string::npos || start > 6) continue;
            const std::size_t end = line.find("  ", start);
            terms.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        }
    }
    return terms;
}

// Roff text as the reader sees it: fonts dropped, escapes resolved.
std::string Unroff(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'f' && i + 1 < text.size()) {
            ++i;  // \fB, \fI, \fR
        } else if (next == '-') {
            out += '-';
        } else if (next == 'e') {
            out += '\\';
        }  // "\&" is nothing
    }
    return out;
}

// The terms of a section of the manual page: the line after each .TP.
std::vector<std::string> ManTerms(const std::string& page, const std::string& section) {
    std::vector<std::string> terms;
    const std::vector<std::string> lines = Lines(page);
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0) {
            inside = lines[i] == ".SH " + section;
        } else if (inside && lines[i] == ".TP" && i + 1 < lines.size()) {
            terms.push_back(Unroff(lines[++i]));
        }
    }
    return terms;
}

std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

TEST(UsageTest, HelpAndManualPageListTheSameCommandsAndOptions) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const std::string help = Help(tool);
        const std::string page = ReadFile(std::string(ORVA_MAN_DIR) + "/" + tool.name + ".1");
        ASSERT_FALSE(page.empty());
        const std::vector<std::string> options = HelpTerms(help, "options");
        EXPECT_FALSE(options.empty()) << help;
        EXPECT_EQ(ManTerms(page, "OPTIONS"), options);
        EXPECT_EQ(ManTerms(page, "COMMANDS"), HelpTerms(help, "commands"));
        // The page's title and name are the tool's.
        EXPECT_NE(page.find("\n.SH NAME\n" + std::regex_replace(tool.name, std::regex("-"), "\\-") +
                            " \\- "),
                  std::string::npos);
    }
}

TEST(UsageTest, EveryOptionAndCommandTheParserTakesIsInTheHelpAndNoOther) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const std::string source = ReadFile(std::string(ORVA_SOURCE_DIR) + "/" + tool.parserSource);
        ASSERT_FALSE(source.empty());
        const std::set<std::string> parsed = Matches(source, tool.optionPattern);
        ASSERT_FALSE(parsed.empty());

        // Option names in the options' terms and in the commands' terms (their own options).
        const std::string help = Help(tool);
        std::string terms;
        for (const std::string& term : HelpTerms(help, "options")) terms += term + "\n";
        for (const std::string& term : HelpTerms(help, "commands")) terms += term + "\n";
        EXPECT_EQ(Matches(terms, R"re((?:^|[\s\[,])(--?[A-Za-z][-A-Za-z0-9]*))re"), parsed);
    }
    // The commands of orva-rfid: its table of command names against the help's.
    const std::string options =
        ReadFile(std::string(ORVA_SOURCE_DIR) + "/" + kTools[0].parserSource);
    std::set<std::string> helpCommands;
    for (const std::string& term : HelpTerms(Help(kTools[0]), "commands")) {
        helpCommands.insert(term.substr(0, term.find(' ')));
    }
    EXPECT_EQ(Matches(options, R"re(\{"([a-z]+)", Command::k)re"), helpCommands);
}

}  // namespace
}  // namespace orva::cli::testing
