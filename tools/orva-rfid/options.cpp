// SPDX-License-Identifier: MIT
// The parser of orva-rfid's command line, driven by its table (command_table.cpp): the table
// says which options and commands there are, the form of each value and where it goes; the
// parser knows the syntax and the rules common to all of them.
#include "tools/orva-rfid/options.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "tools/orva-rfid/command_table.h"
#include "tools/orva-rfid/output.h"
#include "tools/orva-rfid/usage.h"

namespace orva::cli {

namespace {

// "-7" is a (negative) argument, not an option.
bool LooksLikeOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    return !(arg[1] >= '0' && arg[1] <= '9');
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

const OptionRow* FindOption(const std::string& name) {
    return usage::FindOptionRow(OptionTable(), name);
}

const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow& row : CommandTable()) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// An option as it stands in an argument: "--name=value", "-xvalue", "--name" or "-x".
usage::OptionWord SplitOption(const std::string& arg) { return usage::SplitOptionWord(arg, true); }

class Parser {
  public:
    explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

    ParseResult Run() {
        ParseResult result;
        m_options = &result.options;
        std::vector<std::string> positional;
        bool optionsEnded = false;
        // After a mistake the parser goes on to the end, keeping the first message: the flags
        // that follow it (--json) still say how the usage error is to be shown.
        for (m_index = 0; m_index < m_args.size(); ++m_index) {
            const std::string& arg = m_args[m_index];
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && LooksLikeOption(arg)) {
                Option(arg);
            } else {
                positional.push_back(arg);
            }
        }
        if (m_error.empty()) {
            CommandAndArguments(positional);
        } else if (!positional.empty()) {
            // The command a usage error belongs to, where the line names one.
            if (const CommandRow* row = FindCommand(positional[0])) {
                m_options->command = row->command;
            }
        }
        if (m_error.empty()) CheckCommandOptions();
        result.error = m_error;
        return result;
    }

  private:
    void Fail(std::string message) {
        if (m_error.empty()) m_error = std::move(message);
    }

    bool Given(const OptionRow& row) const {
        return std::find(m_given.begin(), m_given.end(), &row) != m_given.end();
    }

    bool Given(const std::string& longName) const {
        const OptionRow* row = FindOption(longName);
        return row != nullptr && Given(*row);
    }

    void Option(const std::string& arg) {
        const usage::OptionWord word = SplitOption(arg);
        const OptionRow* row = FindOption(word.name);
        if (row == nullptr) {
            Fail("unknown option " + QuotedArgument(arg));
            return;
        }
        std::string value = word.value;
        if (row->value.kind == ValueKind::kNone) {
            if (word.attached) {
                Fail("option " + word.name + " takes no value");
                return;
            }
        } else if (!word.attached) {
            // The value is the next argument, whatever it looks like.
            if (m_index + 1 >= m_args.size()) {
                Fail("option " + word.name + " needs a value");
                return;
            }
            value = m_args[++m_index];
        }
        if (!Take(row->value, value)) return;
        CheckExclusions(*row);
        m_given.push_back(row);
    }

    // `row` against the options given before it: the one of a pair that the table lists first
    // is named first.
    void CheckExclusions(const OptionRow& row) {
        for (const OptionRow* given : m_given) {
            if (given == &row) continue;
            if (!Contains(row.excludes, given->spec.longName) &&
                !Contains(given->excludes, row.spec.longName)) {
                continue;
            }
            const bool rowFirst = std::less<const OptionRow*>()(&row, given);
            Fail((rowFirst ? row : *given).spec.longName + " and " +
                 (rowFirst ? *given : row).spec.longName + " exclude each other");
        }
    }

    // Checks the form of `text` and stores it; false when it is wrong.
    bool Take(const ValueRule& rule, const std::string& text) {
        Value value;
        value.text = text;
        bool ok = true;
        switch (rule.kind) {
            case ValueKind::kNone:
            case ValueKind::kText:
                break;
            case ValueKind::kNumber:
                ok = ParseInteger(text, rule.min, rule.max, &value.number);
                break;
            case ValueKind::kWord:
                ok = Contains(rule.words, text);
                break;
        }
        if (!ok) {
            Fail(rule.invalid + ", not " + QuotedArgument(text));
            return false;
        }
        const std::string problem = rule.store(value, m_options);
        if (!problem.empty()) Fail(problem);
        return problem.empty();
    }

    void CommandAndArguments(const std::vector<std::string>& positional) {
        if (positional.empty()) {
            const bool replaced =
                std::any_of(m_given.begin(), m_given.end(),
                            [](const OptionRow* row) { return row->replacesCommand; });
            if (!replaced) Fail("no command given");
            return;
        }
        const std::string& name = positional[0];
        m_command = FindCommand(name);
        if (m_command == nullptr) {
            Fail("unknown command " + QuotedArgument(name));
            return;
        }
        m_options->command = m_command->command;
        const std::vector<ArgumentRow>& arguments = m_command->arguments;
        const bool repeats = !arguments.empty() && arguments.back().spec.repeats;
        const std::size_t needed = arguments.size() - (repeats ? 1 : 0);
        const std::size_t given = positional.size() - 1;
        if (given < needed) {
            Fail(name + ": missing argument");
            return;
        }
        if (given > needed && !repeats) {
            Fail(name + ": too many arguments");
            return;
        }
        for (std::size_t i = 0; i < given; ++i) {
            Take(arguments[std::min(i, arguments.size() - 1)].value, positional[i + 1]);
        }
    }

    // The options that belong to other commands, and those the command refuses.
    void CheckCommandOptions() {
        const std::string command = m_command != nullptr ? m_command->name : "";
        for (const OptionRow& row : OptionTable()) {
            if (!Given(row) || row.spec.commands.empty() || Contains(row.spec.commands, command)) {
                continue;
            }
            Fail(row.spec.longName + " belongs to " + usage::Join(row.spec.commands, " and "));
        }
        if (m_command == nullptr) return;
        for (const std::string& refused : m_command->refuses) {
            if (Given(refused)) Fail(m_command->refusal);
        }
    }

    const std::vector<std::string>& m_args;
    std::size_t m_index = 0;
    Options* m_options = nullptr;
    std::vector<const OptionRow*> m_given;
    const CommandRow* m_command = nullptr;
    std::string m_error;
};

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) { return Parser(args).Run(); }

const char* UsageText() {
    // The same description gives the manual page (tools/orva-rfid/usage.cpp).
    static const std::string text = usage::HelpText(ToolUsage());
    return text.c_str();
}

}  // namespace orva::cli
