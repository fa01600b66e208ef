// SPDX-License-Identifier: MIT
// One description of a command-line tool that gives both its --help text and its manual page,
// so that the two cannot say different things: the commands and options with what they do, the
// exit codes, examples, files and related pages.
#pragma once

#include <string>
#include <vector>

namespace orva::usage {

// A command or an option: its term as the user types it ("read PAGE [--wait SECONDS]",
// "-p, --port PORT") and what it does, one paragraph. Words in capitals in a term are the
// values the user gives.
struct Entry {
    std::string term;
    std::string description;
};

struct ExitCode {
    std::string code;  // "7"
    std::string meaning;
};

struct Example {
    std::string command;  // the whole command line
    std::string description;
};

struct Document {
    std::string name;                      // "orva-rfid"
    std::string summary;                   // the manual page's one-line NAME
    std::string synopsis;                  // the arguments after the name in the help's usage line
    std::vector<std::string> description;  // paragraphs
    std::vector<Entry> options;
    std::vector<Entry> commands;
    std::vector<std::string> notes;  // paragraphs after the commands and options
    std::string exitSummary;         // the help's paragraph on the exit status
    std::vector<ExitCode> exitCodes;
    std::vector<Example> examples;
    std::vector<Entry> files;
    std::vector<std::string> seeAlso;  // "orva-rfid-sim(1)"
};

// The text of --help: usage line, description, options, commands, notes and exit status,
// wrapped for a terminal of 80 columns.
std::string HelpText(const Document& document);

// The manual page (section 1) in roff: NAME, SYNOPSIS, DESCRIPTION, COMMANDS, OPTIONS, EXIT
// STATUS, EXAMPLES, FILES and SEE ALSO.
std::string ManPage(const Document& document, const std::string& version, const std::string& date);

}  // namespace orva::usage
