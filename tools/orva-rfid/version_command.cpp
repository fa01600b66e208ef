// SPDX-License-Identifier: MIT
// version: the reader's identity from GetVersion.
#include "framework/common/host_string.h"
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/reader_connection.h"

namespace orva::cli {

int RunVersion(const Options& options, Output& out) {
    ReaderConnection reader;
    std::string error;
    // A failure here ends the command before the control is used; error then holds the text to
    // print.
    if (!reader.Prepare(options, false, &error))
        return out.ToolFailure("version", error, kExitNoSimulator);
    // A reference obtained from reader, which stays in scope until the function returns.
    CORVA_RFIDCtrl& control = reader.control();

    HostString manufacturer, product, version, serial;
    // The strings are filled through Out() and read with Utf8() only after the code has proved to
    // be RFID_OK.
    const short code = control.GetVersion(reader.port(), manufacturer.Out(), product.Out(),
                                          version.Out(), serial.Out());
    if (code != RFID_OK) return out.Failure("version", control, code, reader.DevicePath());

    Record record("version");
    record.Add("manufacturer", manufacturer.Utf8())
        .Add("product", product.Utf8())
        .Add("version", version.Utf8())
        .Add("serial", serial.Utf8());
    // The record takes the strings without Printable; only the text form passes them through it.
    out.Result(record, "manufacturer: " + Printable(manufacturer.Utf8()) + "\nproduct: " +
                           Printable(product.Utf8()) + "\nversion: " + Printable(version.Utf8()) +
                           "\nserial: " + Printable(serial.Utf8()));
    return RFID_OK;
}

}  // namespace orva::cli
