// SPDX-License-Identifier: MIT
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "tools/usage/usage_doc.h"

namespace orva::usage {

namespace {

// Whether a hyphen at text[i] starts an option ("-p", "--json"), which roff must show as a
// minus sign, rather than joining a word ("read-back").
bool StartsOption(const std::string& text, std::size_t i) {
    if (i == 0) return true;
    const char before = text[i - 1];
    return before == ' ' || before == '-' || before == '[' || before == '(' || before == '|' ||
           before == '"' || before == '\'' || before == '=';
}

// A line of roff text that starts with a dot or a quote would be a request: "\&" keeps it text.
std::string NotARequest(std::string line) {
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line = "\\&" + line;
    return line;
}

// Text for roff: backslashes escaped, and each hyphen a minus sign where it starts an option or
// where `everyHyphen` says so.
std::string EscapeHyphens(const std::string& text, bool everyHyphen) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && (everyHyphen || StartsOption(text, i))) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return NotARequest(out);
}

// Running text: only the hyphens of options are minus signs.
std::string Escape(const std::string& text) { return EscapeHyphens(text, false); }

// Text typed as it stands (a command line, a path, a name): every hyphen a minus sign, so that
// it can be copied from the page.
std::string EscapeLiteral(const std::string& text) { return EscapeHyphens(text, true); }

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// A word that the user replaces with a value: PAGE, SECONDS, "options".
bool IsPlaceholder(const std::string& word) {
    if (word == "options") return true;
    bool letter = false;
    for (char c : word) {
        if (std::islower(static_cast<unsigned char>(c))) return false;
        letter = letter || std::isalpha(static_cast<unsigned char>(c)) != 0;
    }
    return letter;
}

// A term with its parts in the manual's fonts: options and the command word bold, values to
// replace italic, the punctuation of the syntax ([ ] | , ...) roman.
std::string FormatTerm(const std::string& term, bool commandWordBold) {
    std::string out;
    bool firstWord = true;
    for (std::size_t i = 0; i < term.size();) {
        if (!IsWordChar(term[i]) || (term[i] == '-' && i + 1 < term.size() && term[i + 1] == ' ')) {
            out += term[i] == '\\' ? std::string("\\e") : std::string(1, term[i]);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < term.size() && IsWordChar(term[end])) ++end;
        const std::string word = term.substr(i, end - i);
        const char* font = "";
        if (word[0] == '-' || (firstWord && commandWordBold)) {
            font = "\\fB";
        } else if (IsPlaceholder(word)) {
            font = "\\fI";
        }
        const std::string escaped = EscapeLiteral(word);
        out += *font != '\0' ? font + escaped + "\\fR" : escaped;
        firstWord = false;
        i = end;
    }
    return NotARequest(out);
}

std::string Upper(const std::string& text) {
    std::string out;
    for (char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string EntrySection(const char* heading, const std::vector<Entry>& entries,
                         bool commandWordBold) {
    if (entries.empty()) return "";
    std::string out = std::string(".SH ") + heading + "\n";
    for (const Entry& entry : entries) {
        out += ".TP\n" + FormatTerm(entry.term, commandWordBold) + "\n" +
               Escape(entry.description) + "\n";
    }
    return out;
}

// "orva-rfid-sim(1)": a reference to another page.
bool IsPageReference(const std::string& text) {
    const std::size_t open = text.find('(');
    return open != std::string::npos && open > 0 && text.find(' ') == std::string::npos &&
           text.back() == ')';
}

}  // namespace

std::string ManPage(const Document& document, const std::string& version, const std::string& date) {
    const std::string name = EscapeLiteral(document.name);
    std::string out = ".\\\" The manual page of " + document.name +
                      ", written from the same description as its --help.\n";
    out += ".TH \"" + Upper(name) + "\" \"1\" \"" + date + "\" \"" + name + " " + version +
           "\" \"User Commands\"\n";
    out += ".SH NAME\n" + name + " \\- " + Escape(document.summary) + "\n";

    out += ".SH SYNOPSIS\n";
    if (document.commands.empty()) {
        out += ".B " + name + "\n" + FormatTerm(document.synopsis, false) + "\n";
    } else {
        for (std::size_t i = 0; i < document.commands.size(); ++i) {
            if (i > 0) out += ".br\n";
            out += ".B " + name + "\n" + FormatTerm("[options] ", false) +
                   FormatTerm(document.commands[i].term, true) + "\n";
        }
    }

    out += ".SH DESCRIPTION\n";
    for (std::size_t i = 0; i < document.description.size(); ++i) {
        if (i > 0) out += ".PP\n";
        out += Escape(document.description[i]) + "\n";
    }
    for (const std::string& paragraph : document.notes) out += ".PP\n" + Escape(paragraph) + "\n";

    out += EntrySection("COMMANDS", document.commands, true);
    out += EntrySection("OPTIONS", document.options, false);

    out += ".SH \"EXIT STATUS\"\n";
    if (!document.exitSummary.empty()) {
        std::string summary = document.exitSummary;
        summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
        out += Escape(summary) + "\n";
    }
    for (const ExitCode& exit : document.exitCodes) {
        out += ".TP\n.B " + Escape(exit.code) + "\n" + Escape(exit.meaning) + "\n";
    }

    if (!document.examples.empty()) {
        out += ".SH EXAMPLES\n";
        for (const Example& example : document.examples) {
            out += ".PP\n.B " + EscapeLiteral(example.command) + "\n.RS 4\n" +
                   Escape(example.description) + "\n.RE\n";
        }
    }

    if (!document.files.empty()) {
        out += ".SH FILES\n";
        for (const Entry& file : document.files) {
            out += ".TP\n.I " + EscapeLiteral(file.term) + "\n" + Escape(file.description) + "\n";
        }
    }

    if (!document.seeAlso.empty()) {
        // The references to pages first, separated by commas; sentences after them.
        out += ".SH \"SEE ALSO\"\n";
        std::vector<std::string> pages, sentences;
        for (const std::string& item : document.seeAlso) {
            (IsPageReference(item) ? pages : sentences).push_back(item);
        }
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::size_t open = pages[i].find('(');
            out += ".BR " + EscapeLiteral(pages[i].substr(0, open)) + " " + pages[i].substr(open) +
                   (i + 1 < pages.size() ? "," : "") + "\n";
        }
        for (const std::string& sentence : sentences) out += ".PP\n" + Escape(sentence) + "\n";
    }
    return out;
}

}  // namespace orva::usage
