// SPDX-License-Identifier: MIT
// The parser of orva-rfid-sim's command line, driven by its table (option_table.cpp): the table
// says which options there are, the form of each value and where it goes; the parser knows the
// syntax and the checks of each form.
#include "tools/orva-rfid-sim/options.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "simulator/tag.h"
#include "tools/orva-rfid-sim/option_table.h"

namespace orva::sim {

namespace {

const OptionRow* FindOption(const std::string& name) {
    return usage::FindOptionRow(OptionTable(), name);
}

// An option as it stands in an argument: "--name=value" or a name alone. An argument without
// "--" is a name as a whole.
usage::OptionWord SplitOption(const std::string& arg) { return usage::SplitOptionWord(arg, false); }

// Whether `text` has the form of the row's value; its number into `value` for kNumber.
bool HasForm(const OptionRow& row, const std::string& text, Value* value) {
    switch (row.kind) {
        case ValueKind::kNone:
        case ValueKind::kText:
            return true;
        case ValueKind::kPath:
            return !text.empty();
        case ValueKind::kWord:
            return std::find(row.words.begin(), row.words.end(), text) != row.words.end();
        case ValueKind::kNumber: {
            // As strtol reads it: blanks and a sign in front are taken.
            char* end = nullptr;
            value->number = std::strtol(text.c_str(), &end, 10);
            return !text.empty() && *end == '\0' && value->number >= row.min &&
                   value->number <= row.max;
        }
        case ValueKind::kHexData:
            return IsHexData(text);
    }
    return false;
}

// The simulator's options once every option is read: the tag of the type asked for, with the
// passwords given.
Options Finished(const Settings& settings) {
    Options options = settings.options;
    Tag tag = Tag::Default(settings.tagType);
    for (int n = 0; n < 2; ++n) {
        if (!settings.passwords[n].empty()) tag.passwords[n] = settings.passwords[n];
    }
    options.tag = tag;
    return options;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Settings settings;
    const auto failed = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const usage::OptionWord word = SplitOption(args[i]);
        const OptionRow* row = FindOption(word.name);
        if (row == nullptr) return failed("unknown argument: " + word.name);
        if (row->showsHelp || row->showsVersion) {
            result.help = row->showsHelp;
            result.version = row->showsVersion;
            return result;
        }
        Value value;
        value.text = word.value;
        if (row->kind == ValueKind::kNone) {
            if (word.attached) return failed(word.name + " takes no value");
        } else if (!word.attached) {
            if (i + 1 >= args.size()) return failed(word.name + " needs a value");
            value.text = args[++i];
        }
        if (!HasForm(*row, value.text, &value)) {
            return failed(row->invalid + (row->showsValue ? ": " + value.text : ""));
        }
        row->store(value, &settings);
    }
    result.options = Finished(settings);
    return result;
}

}  // namespace orva::sim
