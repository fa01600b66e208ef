// SPDX-License-Identifier: MIT
// The vocabulary of orva-rfid-sim in one table: each option with the form of its value and
// where the parser puts it, and what --help, the manual page and the bash completion say and
// offer for it. An option added here is parsed, checked, documented and completed without
// another edit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "simulator/reader_simulator.h"
#include "tools/usage/command_line.h"

namespace orva::sim {

// What the options set: the simulator's options, and the type and passwords of the tag, which
// is made from them once every option is read.
struct Settings {
    Options options;
    int tagType = 0;
    std::string passwords[2];
};

// A value as the parser took it: its number (kNumber), and its text.
struct Value {
    long number = 0;
    std::string text;
};

// The form of an option's value, which the parser checks.
enum class ValueKind {
    kNone,     // the option takes no value
    kText,     // any text
    kPath,     // any text but the empty one
    kWord,     // one of OptionRow::words
    kNumber,   // a decimal number from OptionRow::min to OptionRow::max, as strtol reads it
    kHexData,  // 16 hexadecimal digits
};

struct OptionRow {
    usage::OptionSpec spec;
    ValueKind kind = ValueKind::kNone;
    std::vector<std::string> words;
    long min = 0;
    long max = 0;
    // The usage error for a value not of its form; with `showsValue` it goes on with ": VALUE".
    std::string invalid;
    bool showsValue = false;
    // The help instead of a simulator (-h, --help): the parser stops at it, whatever follows.
    bool showsHelp = false;
    // The version instead of a simulator (-V, --version), as -h and --help stop the parser.
    bool showsVersion = false;
    // Puts a value of the right form into the settings.
    std::function<void(const Value& value, Settings* settings)> store;
};

// In the order of --help.
const std::vector<OptionRow>& OptionTable();

// The table as --help, the manual page and the completion show it.
const usage::CommandLine& SimulatorCommandLine();

}  // namespace orva::sim
