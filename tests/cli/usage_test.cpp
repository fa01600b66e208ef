// SPDX-License-Identifier: MIT
// The tools' --help, manual pages, bash completion and parsers against their tables of commands
// and options: --help lists every option and command of a table, with its names, value and
// text, and the manual page the same terms; the parser takes each of them, checks its value by
// its form, and knows no other; the completion offers each of them, and the values the table
// gives it.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/lines.h"
#include "tests/support/child_process.h"
#include "tools/orva-rfid-sim/option_table.h"
#include "tools/orva-rfid-sim/options.h"
#include "tools/orva-rfid/command_table.h"
#include "tools/orva-rfid/options.h"
#include "tools/usage/command_line.h"

namespace orva::cli::testing {
namespace {

using orva::testing::ChildProcess;
using usage::CommandLine;
using usage::CommandSpec;
using usage::Offer;
using usage::OptionSpec;

struct Tool {
    const char* name;
    const char* program;
    const CommandLine& (*table)();
    // The parser's usage error for a command line, empty when there is none.
    std::string (*parse)(const std::vector<std::string>& args);
    // What the parser's error says of an option it does not know.
    const char* unknownOption;
};

const Tool kTools[] = {
    {"orva-rfid", ORVA_RFID_PATH, ToolCommandLine,
     [](const std::vector<std::string>& args) { return ParseCommandLine(args).error; },
     "unknown option"},
    {"orva-rfid-sim", ORVA_RFID_SIM_PATH, sim::SimulatorCommandLine,
     [](const std::vector<std::string>& args) { return sim::ParseCommandLine(args).error; },
     "unknown argument"},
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

// Every run of white space as one space: wrapped text as one line.
std::string Collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (!space) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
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

bool IsGlobal(const OptionSpec& option) { return option.commands.empty(); }

bool IsOwnOptionOf(const OptionSpec& option, const std::string& command) {
    return std::find(option.commands.begin(), option.commands.end(), command) !=
           option.commands.end();
}

std::vector<std::string> Names(const OptionSpec& option) {
    std::vector<std::string> names;
    if (!option.shortName.empty()) names.push_back(option.shortName);
    names.push_back(option.longName);
    return names;
}

// The term of an option as the table gives it: "-p, --port PORT".
std::string Term(const OptionSpec& option) {
    return (option.shortName.empty() ? "" : option.shortName + ", ") + option.longName +
           (option.valueName.empty() ? "" : " " + option.valueName);
}

// The term of a command: its name, its arguments ("[DEVICE...]" for a repeating one) and its
// own options in brackets.
std::string Term(const CommandLine& line, const CommandSpec& command) {
    std::string term = command.name;
    for (const usage::ArgumentSpec& argument : command.arguments) {
        term += " " + (argument.repeats ? "[" + argument.name + "...]" : argument.name);
    }
    for (const OptionSpec& option : line.options) {
        if (!IsOwnOptionOf(option, command.name)) continue;
        term +=
            " [" + option.longName + (option.valueName.empty() ? "" : " " + option.valueName) + "]";
    }
    return term;
}

TEST(UsageTest, HelpListsEveryOptionAndCommandOfTheTableWithItsText) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const CommandLine& line = tool.table();
        const std::string help = Help(tool);
        std::vector<std::string> options;
        for (const OptionSpec& option : line.options) {
            if (IsGlobal(option)) options.push_back(Term(option));
        }
        std::vector<std::string> commands;
        for (const CommandSpec& command : line.commands) commands.push_back(Term(line, command));
        ASSERT_FALSE(options.empty());
        EXPECT_EQ(HelpTerms(help, "options"), options);
        EXPECT_EQ(HelpTerms(help, "commands"), commands);

        // Each text, wrapped as it may be, after its term.
        const std::string text = Collapsed(help);
        for (const OptionSpec& option : line.options) {
            if (!IsGlobal(option)) continue;
            EXPECT_NE(text.find(Term(option) + " " + Collapsed(option.help)), std::string::npos)
                << option.longName;
        }
        for (const CommandSpec& command : line.commands) {
            const std::string term = Term(line, command);
            // A term too long for the column stands on a line of its own.
            EXPECT_NE(text.find(term + " " + Collapsed(command.help)), std::string::npos) << term;
        }
    }
}

TEST(UsageTest, BothToolsShowTheProjectsVersion) {
    for (const Tool& tool : kTools) {
        for (const char* option : {"--version", "-V"}) {
            SCOPED_TRACE(std::string(tool.name) + " " + option);
            ChildProcess child(tool.program, {option});
            child.CloseStdin();
            EXPECT_EQ(child.Wait(10000), 0) << child.Err();
            EXPECT_EQ(child.Out(), std::string(tool.name) + " " + ORVA_RFID_VERSION + "\n");
            EXPECT_EQ(child.Err(), "");
        }
    }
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

TEST(UsageTest, TheParserTakesEveryOptionAndCommandOfTheTableAndNoOther) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const CommandLine& line = tool.table();
        std::set<char> letters;
        for (const OptionSpec& option : line.options) {
            for (const std::string& name : Names(option)) {
                const std::string error = tool.parse({name});
                EXPECT_EQ(error.find(tool.unknownOption), std::string::npos)
                    << name << ": " << error;
            }
            if (!option.shortName.empty()) letters.insert(option.shortName[1]);
            // One letter more is no option of the table.
            EXPECT_NE(tool.parse({option.longName + "q"}).find(tool.unknownOption),
                      std::string::npos)
                << option.longName;
        }
        char other = 'a';
        while (letters.count(other) != 0) ++other;
        EXPECT_NE(tool.parse({std::string("-") + other}).find(tool.unknownOption),
                  std::string::npos)
            << other;
        for (const CommandSpec& command : line.commands) {
            EXPECT_EQ(tool.parse({command.name}).find("unknown command"), std::string::npos)
                << command.name;
            EXPECT_NE(tool.parse({command.name + "q"}).find("unknown command"), std::string::npos)
                << command.name;
        }
    }
}

// A value that is not of the row's form; empty for a form that takes any value.
std::string NotOfTheForm(ValueKind kind, long max) {
    switch (kind) {
        case ValueKind::kNumber:
            return std::to_string(max + 1);
        case ValueKind::kWord:
            return "no-such-word";
        case ValueKind::kNone:
        case ValueKind::kText:
            break;
    }
    return "";
}

// The command line of a row with `value`: its command, with placeholders for the command's
// arguments before the option, when it belongs to one.
std::vector<std::string> LineWith(const OptionRow& row, const std::string& value) {
    std::vector<std::string> args;
    if (!row.spec.commands.empty()) {
        for (const CommandRow& command : CommandTable()) {
            if (command.name != row.spec.commands[0]) continue;
            args.push_back(command.name);
            for (std::size_t i = 0; i < command.arguments.size(); ++i) args.push_back("1");
        }
    }
    args.push_back(row.spec.longName);
    args.push_back(value);
    return args;
}

TEST(UsageTest, EachValueIsCheckedByTheFormItsRowGives) {
    for (const OptionRow& row : OptionTable()) {
        const std::string bad = NotOfTheForm(row.value.kind, row.value.max);
        if (bad.empty()) continue;
        SCOPED_TRACE(row.spec.longName);
        const std::string error = ParseCommandLine(LineWith(row, bad)).error;
        EXPECT_EQ(error, row.value.invalid + ", not '" + bad + "'");
        if (row.value.kind == ValueKind::kNumber) {
            const std::string min = std::to_string(row.value.min);
            EXPECT_EQ(ParseCommandLine(LineWith(row, min)).error.find(row.value.invalid),
                      std::string::npos);
        }
    }
    for (const sim::OptionRow& row : sim::OptionTable()) {
        SCOPED_TRACE(row.spec.longName);
        std::string bad;
        switch (row.kind) {
            case sim::ValueKind::kPath:
                break;  // the empty text
            case sim::ValueKind::kWord:
                bad = "no-such-word";
                break;
            case sim::ValueKind::kNumber:
                bad = std::to_string(row.max + 1);
                break;
            case sim::ValueKind::kHexData:
                bad = "0123";
                break;
            case sim::ValueKind::kNone:
            case sim::ValueKind::kText:
                continue;
        }
        EXPECT_EQ(sim::ParseCommandLine({row.spec.longName + "=" + bad}).error,
                  row.invalid + (row.showsValue ? ": " + bad : ""));
    }
}

// The words that the completion script `script` of `tool` offers for the command line `words`,
// whose last word is the one being completed, sorted.
std::vector<std::string> Completions(const std::string& script, const std::string& tool,
                                     const std::vector<std::string>& words) {
    std::vector<std::string> args = {
        "-c",
        "source \"$1\" || exit 1\n"
        "function=$(complete -p \"$2\" | sed -n 's/.*-F \\([^ ]*\\).*/\\1/p')\n"
        "shift 2\n"
        "COMP_WORDS=(\"$@\") COMP_CWORD=$(($# - 1)) COMPREPLY=()\n"
        "\"$function\" >/dev/null 2>&1\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\" | sed '/^$/d' | LC_ALL=C sort\n",
        "bash", script, tool};
    args.insert(args.end(), words.begin(), words.end());
    ChildProcess child("/bin/bash", args);
    child.CloseStdin();
    EXPECT_EQ(child.Wait(10000), 0) << child.Err();
    return Lines(child.Out());
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return words;
}

TEST(UsageTest, TheCompletionOffersEveryOptionAndCommandOfTheTableAndTheirValues) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const CommandLine& line = tool.table();
        const std::string script = std::string(ORVA_COMPLETION_DIR) + "/" + tool.name;
        const auto complete = [&](const std::vector<std::string>& words) {
            std::vector<std::string> all = {tool.name};
            all.insert(all.end(), words.begin(), words.end());
            return Completions(script, tool.name, all);
        };

        std::vector<std::string> options;
        std::vector<std::string> longOptions;
        for (const OptionSpec& option : line.options) {
            if (!IsGlobal(option)) continue;
            for (const std::string& name : Names(option)) options.push_back(name);
            longOptions.push_back(option.longName);
        }
        EXPECT_EQ(complete({"-"}), Sorted(options));

        std::vector<std::string> commands;
        for (const CommandSpec& command : line.commands) commands.push_back(command.name);
        // Without commands, the options are all there is.
        EXPECT_EQ(complete({""}), Sorted(commands.empty() ? options : commands));

        for (const CommandSpec& command : line.commands) {
            SCOPED_TRACE(command.name);
            std::vector<std::string> own = longOptions;
            for (const OptionSpec& option : line.options) {
                if (IsOwnOptionOf(option, command.name)) own.push_back(option.longName);
            }
            EXPECT_EQ(complete({command.name, "--"}), Sorted(own));
            std::vector<std::string> words = {command.name};
            for (const usage::ArgumentSpec& argument : command.arguments) {
                if (argument.completion.offer == Offer::kWords) {
                    words.push_back("");
                    EXPECT_EQ(complete(words), Sorted(argument.completion.words)) << argument.name;
                    words.pop_back();
                }
                words.push_back("1");
            }
        }

        for (const OptionSpec& option : line.options) {
            if (!option.TakesValue()) continue;
            const Offer offer = option.value.offer;
            if (offer != Offer::kWords && offer != Offer::kNothing) continue;
            std::vector<std::string> words;
            if (!IsGlobal(option)) words.push_back(option.commands[0]);
            for (const std::string& name : Names(option)) {
                SCOPED_TRACE(name);
                words.push_back(name);
                words.push_back("");
                EXPECT_EQ(complete(words), Sorted(option.value.words));
                // "--name=" as bash splits it.
                words.back() = "=";
                words.push_back("");
                EXPECT_EQ(complete(words), Sorted(option.value.words));
                words.resize(words.size() - 3);
            }
        }
    }
}

// A table with what the tools' tables do not have: two arguments that complete, a repeating
// argument after another, an option of two commands, files.
CommandLine SampleLine() {
    CommandLine line;
    line.tool = "orva-sample";
    line.options = {
        {"-f", "--file", "FILE", {}, "a file", {Offer::kFiles, {}}},
        {"", "--mode", "MODE", {"copy", "move"}, "", {Offer::kWords, {"fast", "slow"}}},
        {"", "--quiet", "", {}, "say nothing", {}},
    };
    line.commands = {
        {"copy",
         {{"FROM", false, {Offer::kWords, {"a", "b"}}}, {"TO", false, {Offer::kWords, {"c"}}}},
         "copies"},
        {"move", {{"KIND", false, {}}, {"ITEM", true, {Offer::kWords, {"x", "y"}}}}, "moves"},
    };
    return line;
}

TEST(UsageTest, TheCompletionOfASampleTableOffersWhatEachPositionTakes) {
    char path[] = "/tmp/orva-completion-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string script = usage::BashCompletion(SampleLine());
    ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(fd);
    const auto complete = [&](const std::vector<std::string>& words) {
        std::vector<std::string> all = {"orva-sample"};
        all.insert(all.end(), words.begin(), words.end());
        return Completions(path, "orva-sample", all);
    };
    using Words = std::vector<std::string>;
    EXPECT_EQ(complete({""}), (Words{"copy", "move"}));
    EXPECT_EQ(complete({"-"}), (Words{"--file", "--quiet", "-f"}));
    EXPECT_EQ(complete({"copy", "--"}), (Words{"--file", "--mode", "--quiet"}));
    EXPECT_EQ(complete({"move", "--m"}), (Words{"--mode"}));
    EXPECT_EQ(complete({"copy", ""}), (Words{"a", "b"}));
    EXPECT_EQ(complete({"copy", "a", ""}), (Words{"c"}));
    EXPECT_EQ(complete({"copy", "a", "c", ""}), (Words{}));
    // An option's value is no argument.
    EXPECT_EQ(complete({"copy", "--mode", "fast", "a", ""}), (Words{"c"}));
    EXPECT_EQ(complete({"copy", "--mode", "=", ""}), (Words{"fast", "slow"}));
    EXPECT_EQ(complete({"move", ""}), (Words{}));
    EXPECT_EQ(complete({"move", "k", ""}), (Words{"x", "y"}));
    EXPECT_EQ(complete({"move", "k", "x", "y", ""}), (Words{"x", "y"}));
    EXPECT_EQ(complete({"--file", path}), (Words{path}));
    std::remove(path);
}

}  // namespace
}  // namespace orva::cli::testing
