// SPDX-License-Identifier: MIT
// The vocabulary of orva-rfid in one table: each command with its arguments and each option,
// with the form of its value and where the parser puts it, and what --help, the manual page
// and the bash completion say and offer for it. A command or an option added here is parsed,
// checked, documented and completed without another edit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/orva-rfid/options.h"
#include "tools/usage/command_line.h"

namespace orva::cli {

// The form of an option's value or a command's argument, which the parser checks.
enum class ValueKind {
    kNone,    // an option that takes no value
    kNumber,  // a decimal integer, optionally signed, from ValueRule::min to ValueRule::max
    kWord,    // one of ValueRule::words
    kText,    // any text, which the store judges
};

// A value as the parser took it: its number (kNumber), and its text.
struct Value {
    long number = 0;
    std::string text;
};

// Puts a value of the right form into the options; gives what is wrong with the command line
// instead, or nothing.
using Store = std::function<std::string(const Value& value, Options* options)>;

struct ValueRule {
    ValueKind kind = ValueKind::kNone;
    long min = 0;
    long max = 0;
    std::vector<std::string> words;
    // The usage error for a value not of its form; the parser adds ", not 'VALUE'".
    std::string invalid;
    Store store;
};

struct OptionRow {
    usage::OptionSpec spec;
    ValueRule value;
    // Stands in for a command: a line with it needs none (--help, --version).
    bool replacesCommand = false;
    // Options (long names) that cannot go with this one, in either order.
    std::vector<std::string> excludes;
};

struct ArgumentRow {
    usage::ArgumentSpec spec;
    ValueRule value;
};

struct CommandRow {
    Command command = Command::kNone;
    std::string name;
    std::vector<ArgumentRow> arguments;
    std::string help;
    // Options of every command that this one refuses (long names), and the usage error when
    // one of them is given.
    std::vector<std::string> refuses;
    std::string refusal;
    // Talks to a reader: without --port or --sim the port comes from ORVA_RFID_PORT, and
    // without that the command line is a usage error.
    bool needsPort = false;
};

// In the order of --help; an option's place also orders the usage errors that name it.
const std::vector<OptionRow>& OptionTable();
const std::vector<CommandRow>& CommandTable();

// The row of a command, or nullptr for kNone.
const CommandRow* RowOf(Command command);

// The table as --help, the manual page and the completion show it.
const usage::CommandLine& ToolCommandLine();

// A decimal integer from `min` to `max`, optionally signed, with nothing around it.
bool ParseInteger(const std::string& text, long min, long max, long* value);

}  // namespace orva::cli
