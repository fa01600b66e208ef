// SPDX-License-Identifier: MIT
// read: one page, once (ReadPageOnce) or waiting for a tag up to a time limit (ReadPageWait),
// which Ctrl-C ends.
#include <string>

#include "framework/common/host_string.h"
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/interrupt.h"
#include "tools/orva-rfid/reader_connection.h"
#include "tools/orva-rfid/ticker.h"

namespace orva::cli {

int RunRead(const Options& options, Output& out) {
    ReaderConnection reader;
    std::string error;
    if (!reader.Prepare(options, false, &error))
        return out.ToolFailure("read", error, kExitNoSimulator);
    CORVA_RFIDCtrl& control = reader.control();

    HostString data;
    short code;
    if (options.waitSeconds) {
        // Where an interrupt cuts the wait short, Ctrl-C or SIGTERM ends it within a moment:
        // the control stops the reader and closes the port as at the end of any wait.
        // Elsewhere Ctrl-C keeps its default action.
        if (InterruptsEndReaderWaits()) InstallInterruptHandlers();
        const short limit = *options.waitSeconds;
        const std::string page = std::to_string(options.page);
        Ticker ticker(out.status(), [&](double seconds) {
            std::string text = "waiting for a tag on page " + page + ": " +
                               std::to_string(static_cast<long>(seconds)) + " s";
            if (limit > 0) text += " of " + std::to_string(limit) + " s";
            return text;
        });
        code = control.ReadPageWait(reader.port(), options.page, data.Out(), limit);
    } else {
        code = control.ReadPageOnce(reader.port(), options.page, data.Out());
    }
    if (code != RFID_OK && options.waitSeconds && Interrupted()) {
        return out.ToolFailure("read", "interrupted", kExitInterrupted, reader.DevicePath());
    }
    if (code != RFID_OK) return out.Failure("read", control, code, reader.DevicePath());

    Record record("read");
    record.Add("page", static_cast<long>(options.page)).Add("data", data.Utf8());
    out.Result(record, Printable(data.Utf8()));
    return RFID_OK;
}

}  // namespace orva::cli
