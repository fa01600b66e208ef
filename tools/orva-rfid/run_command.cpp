// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/commands.h"

namespace orva::cli {

// Hands the options to the function of the chosen command and returns its exit code unchanged. The
// switch has no default, so a compiler that warns about unhandled enum values can point out a
// Command added without a case; kNone ends in kExitUsage.
int RunCommand(const Options& options, Output& out) {
    switch (options.command) {
        case Command::kVersion:
            return RunVersion(options, out);
        case Command::kRead:
            return RunRead(options, out);
        case Command::kWrite:
            return RunWrite(options, out);
        case Command::kLogin:
            return RunLogin(options, out);
        case Command::kWatch:
            return RunWatch(options, out);
        case Command::kReset:
            return RunReset(options, out);
        case Command::kList:
            return RunList(options, out);
        case Command::kScan:
            return RunScan(options, out);
        case Command::kDemo:
            return RunDemo(options, out);
        case Command::kNone:
            break;
    }
    return kExitUsage;
}

}  // namespace orva::cli
