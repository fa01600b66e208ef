// SPDX-License-Identifier: MIT
// reset: the reader's reset command.
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/reader_connection.h"

namespace orva::cli {

// Sends one reset through the control and turns its result into output and an exit code. Prepare
// has to succeed before the control and port are used; its failure is reported with
// kExitNoSimulator.
int RunReset(const Options& options, Output& out) {
    ReaderConnection reader;
    std::string error;
    if (!reader.Prepare(options, false, &error))
        return out.ToolFailure("reset", error, kExitNoSimulator);
    CORVA_RFIDCtrl& control = reader.control();

    const short code = control.Reset(reader.port());
    if (code != RFID_OK) return out.Failure("reset", control, code, reader.DevicePath());
    out.Result(Record("reset"), "reader reset");
    return RFID_OK;
}

}  // namespace orva::cli
