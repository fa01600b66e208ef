// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/exit_status.h"

#include "protocol/result_codes.h"

namespace orva::cli {

// Holds the tool's own exit statuses in one table and turns a status number back into its name.
// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<ToolExitStatus>& ToolExitStatuses() {
    static const std::vector<ToolExitStatus> table = {
        {kExitUsage, "EXIT_USAGE",
         "a usage error: an unknown option or command, a bad number, a missing or extra "
         "argument, or no port (neither --port nor ORVA_RFID_PORT); nothing was sent to a "
         "reader"},
        {kExitNoReader, "EXIT_NO_READER",
         "scan asked every device and no reader answered; each device's reason is on standard "
         "error"},
        {kExitNoSimulator, "EXIT_NO_SIMULATOR",
         "the built-in simulated reader (--sim, demo) did not start: the system gave it no "
         "pseudo-terminal"},
        {kExitInterrupted, "EXIT_INTERRUPTED",
         "Ctrl-C (or SIGTERM) ended the password prompt, read --wait or the guided tour"},
    };
    return table;
}

std::string ExitStatusName(int code) {
    // The control's range is asked first, its bounds included. A code in it without a name gives
    // an empty string, since a std::string must not be built from nullptr.
    if (code >= 0 && code <= kRfidLastCode) {
        const char* name = ErrorCodeName(static_cast<short>(code));
        return name != nullptr ? name : "";
    }
    for (const ToolExitStatus& status : ToolExitStatuses()) {
        if (status.code == code) return status.name;
    }
    return "";
}

}  // namespace orva::cli
