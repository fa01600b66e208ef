// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "tools/usage/usage_doc.h"

namespace orva::usage {

namespace {

constexpr std::size_t kWidth = 80;
// A term longer than this stands on a line of its own, its description on the next lines.
constexpr std::size_t kMaxTermColumn = 32;

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// `text` wrapped to kWidth: the first line goes on after `first` (which may already be wider
// than the indent), the next lines start with `indent` spaces.
std::string Wrap(const std::string& first, const std::string& text, std::size_t indent) {
    std::string out = first;
    std::size_t column = first.size();
    // Nothing to separate the first word from when `first` ends within the indent.
    bool lineEmpty = column <= indent;
    if (column < indent) {
        out.append(indent - column, ' ');
        column = indent;
    }
    for (const std::string& word : Words(text)) {
        const std::size_t needed = lineEmpty ? word.size() : word.size() + 1;
        if (!lineEmpty && column + needed > kWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + "\n";
}

// "-p, --port PORT": an option with a short form.
bool HasShortForm(const std::string& term) {
    return term.size() > 3 && term[0] == '-' && term[1] != '-' && term[2] == ',';
}

std::string Section(const char* heading, const std::vector<Entry>& entries) {
    if (entries.empty()) return "";
    // Long options without a short form line up with the long forms of the others.
    bool shortForms = false;
    for (const Entry& entry : entries) shortForms = shortForms || HasShortForm(entry.term);
    std::vector<std::string> terms;
    std::size_t longest = 0;
    for (const Entry& entry : entries) {
        const bool aligned = shortForms && entry.term.compare(0, 2, "--") == 0;
        terms.push_back((aligned ? "    " : "") + entry.term);
        if (terms.back().size() <= kMaxTermColumn) longest = std::max(longest, terms.back().size());
    }
    const std::size_t indent = 2 + longest + 2;
    std::string out = std::string("\n") + heading + ":\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const std::string term = "  " + terms[i];
        if (terms[i].size() > kMaxTermColumn) {
            out += term + "\n" + Wrap("", entry.description, indent);
        } else {
            out += Wrap(term, entry.description, indent);
        }
    }
    return out;
}

}  // namespace

std::string HelpText(const Document& document) {
    std::string out = "usage: " + document.name + " " + document.synopsis + "\n";
    for (const std::string& paragraph : document.description) out += "\n" + Wrap("", paragraph, 0);
    out += Section("options", document.options);
    out += Section("commands", document.commands);
    for (const std::string& paragraph : document.notes) out += "\n" + Wrap("", paragraph, 0);
    if (!document.exitSummary.empty()) {
        out += "\n" + Wrap("exit status:", document.exitSummary, 0);
    }
    return out;
}

}  // namespace orva::usage
