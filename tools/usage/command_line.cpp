// SPDX-License-Identifier: MIT
#include "tools/usage/command_line.h"

#include <algorithm>

namespace orva::usage {

std::string Join(const std::vector<std::string>& words, const std::string& separator) {
    std::string joined;
    // The separator depends on whether anything has been joined yet, so empty words at the start
    // add none.
    for (const std::string& word : words) joined += (joined.empty() ? "" : separator) + word;
    return joined;
}

bool BelongsTo(const OptionSpec& option, const std::string& command) {
    // False for an option of every command, whose list is empty.
    return std::find(option.commands.begin(), option.commands.end(), command) !=
           option.commands.end();
}

bool IsNamed(const OptionSpec& option, const std::string& name) {
    // Without the check for an empty short name, an empty `name` would match every option that has
    // none.
    return name == option.longName || (!option.shortName.empty() && name == option.shortName);
}

OptionWord SplitOptionWord(const std::string& arg, bool attachedShort) {
    const bool isLong = arg.compare(0, 2, "--") == 0;
    // A long option's value follows "=", a short option's its letter.
    const std::size_t end = isLong ? arg.find('=') : attachedShort ? 2 : std::string::npos;
    OptionWord word;
    word.name = arg;
    // npos, for no "=" or no attached short value, fails this test, and so does "-p" alone, where
    // end equals the size. "--port=" passes with an empty value; "-p5" splits into "-p" and "5"
    // when attachedShort is set.
    if (end < arg.size()) {
        word.attached = true;
        word.value = arg.substr(isLong ? end + 1 : end);
        word.name.resize(end);
    }
    return word;
}

std::string OptionTerm(const OptionSpec& option) {
    std::string term = option.shortName.empty() ? "" : option.shortName + ", ";
    term += option.longName;
    if (option.TakesValue()) term += " " + option.valueName;
    return term;
}

std::string CommandTerm(const CommandLine& line, const CommandSpec& command) {
    std::string term = command.name;
    for (const ArgumentSpec& argument : command.arguments) {
        // A repeating argument stands in brackets because it may be left out.
        term += argument.repeats ? " [" + argument.name + "...]" : " " + argument.name;
    }
    for (const OptionSpec& option : line.options) {
        if (!BelongsTo(option, command.name)) continue;
        // Only the long name is shown here, unlike in OptionTerm.
        term += " [" + option.longName;
        if (option.TakesValue()) term += " " + option.valueName;
        term += "]";
    }
    return term;
}

std::vector<Entry> OptionEntries(const CommandLine& line) {
    std::vector<Entry> entries;
    for (const OptionSpec& option : line.options) {
        // Options tied to commands are left out, since CommandTerm shows them beside their
        // command.
        if (option.commands.empty()) entries.push_back({OptionTerm(option), option.help});
    }
    return entries;
}

std::vector<Entry> CommandEntries(const CommandLine& line) {
    std::vector<Entry> entries;
    for (const CommandSpec& command : line.commands) {
        entries.push_back({CommandTerm(line, command), command.help});
    }
    return entries;
}

}  // namespace orva::usage
