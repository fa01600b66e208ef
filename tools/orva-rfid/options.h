// SPDX-License-Identifier: MIT
// The command line of orva-rfid: global options, one command and its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/orva-rfid/exit_status.h"

namespace orva::cli {

enum class Command { kNone, kVersion, kRead, kWrite, kLogin, kWatch, kReset, kList, kScan, kDemo };

enum class Language { kEnglish, kGerman };

// Where the reader is: not given (yet), a port number, a device path, or a simulated reader
// started inside the tool.
enum class PortKind { kDefault, kNumber, kPath, kSimulator };

struct Options {
    PortKind portKind = PortKind::kDefault;
    short portNumber = 1;    // kNumber
    std::string devicePath;  // kPath
    short tagType = 0;
    short readCount = 5;
    Language language = Language::kEnglish;
    bool json = false;
    bool help = false;
    bool showVersion = false;
    // --trace: where the trace of the control's calls and bytes goes (a trace setting).
    std::string trace;

    Command command = Command::kNone;
    // Page of read, write and watch; password number of login. Only their form is checked
    // here: the control judges the range.
    short page = 0;
    short passwordNumber = 0;
    // Data of write, passed to the control as given: the control judges its format.
    std::string data;
    std::optional<short> waitSeconds;   // read --wait
    std::optional<short> everySeconds;  // watch --every
    std::optional<long> count;          // watch --count
    bool reconnect = false;             // watch --reconnect
    // The devices of list and scan.
    std::vector<std::string> devices;
};

struct ParseResult {
    Options options;
    // Empty when the command line is well-formed; else what is wrong with it.
    std::string error;
    bool Ok() const { return error.empty(); }
};

// Parses argv[1..argc-1] by the table of commands and options (command_table.h). Options may
// stand before or after the command; "--" ends them.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The environment variable that gives the port when --port does not.
constexpr char kPortVariable[] = "ORVA_RFID_PORT";

// For a command that talks to a reader and was given neither --port nor --sim: the port from
// `variable`, the value of ORVA_RFID_PORT (nullptr or empty when it is not set), read as --port
// reads its value. False, with the usage error in `error`, when there is none or it is wrong.
bool TakePortFromVariable(const char* variable, Options* options, std::string* error);

// The port number of "n" or "COMn" (1 to 32767), as --port takes it; nothing for other text.
std::optional<short> PortNumberOf(const std::string& text);

// The text of --help, from the description that also gives the manual page (usage.cpp).
const char* UsageText();

}  // namespace orva::cli
