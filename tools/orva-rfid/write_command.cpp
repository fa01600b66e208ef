// SPDX-License-Identifier: MIT
// write: WritePage, which verifies the data by reading them back.
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/reader_connection.h"

namespace orva::cli {

int RunWrite(const Options& options, Output& out) {
    ReaderConnection reader;
    std::string error;
    if (!reader.Prepare(options, false, &error))
        return out.ToolFailure("write", error, kExitNoSimulator);
    CORVA_RFIDCtrl& control = reader.control();

    // The control judges the page range and the data format.
    const short code = control.WritePage(reader.port(), options.page, options.data.c_str());
    if (code != RFID_OK) return out.Failure("write", control, code, reader.DevicePath());

    Record record("write");
    record.Add("page", static_cast<long>(options.page)).Add("data", options.data);
    out.Result(record, "page " + std::to_string(options.page) + " written: " + options.data);
    return RFID_OK;
}

}  // namespace orva::cli
