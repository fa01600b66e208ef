// SPDX-License-Identifier: MIT
// The exit statuses of orva-rfid beside the control's result codes (0 success, 1 to 22 the
// control's failures): the tool's own ones, each with its value, the name that its JSON error
// objects carry and what it means, as --help and the manual page list them. Their values are
// those of sysexits.h where one fits, and stay clear of the control's codes.
#pragma once

#include <string>
#include <vector>

namespace orva::cli {

// EX_USAGE: the command line is wrong (an unknown option or command, a bad number, no port).
constexpr int kExitUsage = 64;
// EX_UNAVAILABLE: scan asked every device and no reader answered on any of them.
constexpr int kExitNoReader = 69;
// EX_OSERR: the built-in simulated reader did not start, because the system refused it a
// pseudo-terminal (posix_openpt, its settings, a pipe).
constexpr int kExitNoSimulator = 71;
// 128 + SIGINT, as a shell reports a command that SIGINT ended: Ctrl-C (or SIGTERM) ended the
// password prompt, read --wait or the guided tour.
constexpr int kExitInterrupted = 130;

struct ToolExitStatus {
    int code;
    const char* name;
    const char* meaning;
};

// In the order of their values.
const std::vector<ToolExitStatus>& ToolExitStatuses();

// The name of an exit status as a JSON error object gives it: the control's name for its result
// codes ("RFID_E_NOTAG"), the tool's own for the others ("EXIT_USAGE"); empty for no status of
// either.
std::string ExitStatusName(int code);

}  // namespace orva::cli
