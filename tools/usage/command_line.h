// SPDX-License-Identifier: MIT
// A tool's command line as its --help, its manual page and its bash completion show it: its
// commands with their arguments, its options, what each is for and what the completion offers
// for it. Each tool makes this from its one table of commands and options, which also drives
// its parser (tools/orva-rfid/command_table.cpp, tools/orva-rfid-sim/option_table.cpp).
#pragma once

#include <string>
#include <vector>

#include "tools/usage/usage_doc.h"

namespace orva::usage {

// What the completion offers for an option's value or a command's argument.
enum class Offer {
    kNothing,  // a number or free text: nothing to complete
    kWords,    // one of Completion::words
    kFiles,    // the files that start with what is typed
    kDevices,  // the paths of CommandLine::devicePatterns, else the files
};

struct Completion {
    Offer offer = Offer::kNothing;
    std::vector<std::string> words;  // kWords
};

struct OptionSpec {
    std::string shortName;  // "-p"; empty when it has none
    std::string longName;   // "--port"
    // The value in the option's term ("PORT", "0|1"); empty when it takes no value.
    std::string valueName;
    // The commands it belongs to, which show it in their terms ("read PAGE [--wait SECONDS]");
    // empty for an option of every command, which the options section lists.
    std::vector<std::string> commands;
    // What it does, in the options section; a command's own option is told of in the
    // command's description instead.
    std::string help;
    Completion value;

    bool TakesValue() const { return !valueName.empty(); }
};

struct ArgumentSpec {
    std::string name;  // "PAGE", "0|1"
    // Any number of them, none included ("[DEVICE...]"); only the last argument repeats.
    bool repeats = false;
    Completion completion;
};

struct CommandSpec {
    std::string name;  // "read"
    std::vector<ArgumentSpec> arguments;
    std::string help;
};

struct CommandLine {
    std::string tool;  // "orva-rfid"
    std::vector<OptionSpec> options;
    // Empty for a tool that takes options only.
    std::vector<CommandSpec> commands;
    // The shell patterns of the paths that Offer::kDevices completes ("/dev/ttyUSB*").
    std::vector<std::string> devicePatterns;
};

// The words with the separator between them.
std::string Join(const std::vector<std::string>& words, const std::string& separator);

// Whether the option is one of the command's own.
bool BelongsTo(const OptionSpec& option, const std::string& command);

// Whether the option is called by this name, its long or its short one.
bool IsNamed(const OptionSpec& option, const std::string& name);

// The row of a tool's table whose option (row.spec) is called by this name, or nullptr.
template <class Row>
const Row* FindOptionRow(const std::vector<Row>& rows, const std::string& name) {
    for (const Row& row : rows) {
        if (IsNamed(row.spec, name)) return &row;
    }
    return nullptr;
}

// The options of a tool's table as its command line shows them.
template <class Row>
std::vector<OptionSpec> OptionSpecs(const std::vector<Row>& rows) {
    std::vector<OptionSpec> specs;
    for (const Row& row : rows) specs.push_back(row.spec);
    return specs;
}

// An option as it stands in an argument: "--name=value" or "--name"; with attachedShort also
// "-xvalue" (the option "-x" and its value) or "-x". Any other argument is a name as a whole.
struct OptionWord {
    std::string name;
    bool attached = false;
    std::string value;
};
OptionWord SplitOptionWord(const std::string& arg, bool attachedShort);

// "-p, --port PORT", "--json".
std::string OptionTerm(const OptionSpec& option);

// The command with its arguments and its own options: "watch PAGE [--every SECONDS] [--count N]".
std::string CommandTerm(const CommandLine& line, const CommandSpec& command);

// The options of every command, and the commands, as the help and the manual page list them.
std::vector<Entry> OptionEntries(const CommandLine& line);
std::vector<Entry> CommandEntries(const CommandLine& line);

// The bash completion script of the tool (bash_completion.cpp). Throws std::invalid_argument for
// a word, name or pattern that the script could not hold as it is.
std::string BashCompletion(const CommandLine& line);

}  // namespace orva::usage
