// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/usage.h"

#include <string>

#include "protocol/result_codes.h"
#include "tools/orva-rfid/command_table.h"
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/options.h"

namespace orva::cli {

namespace {

// Every result code of the control with its symbolic name and its English message, which the
// tool prints on a failure.
// Every result code of the control with its symbolic name and its English message, which the
// tool prints on a failure, and the tool's own statuses beside them with their names.
std::vector<usage::ExitCode> ExitCodes() {
    std::vector<usage::ExitCode> codes;
    // Success is entered by hand because the loop below starts at 1. The list therefore runs from
    // 0 through the control's codes in ascending order, kRfidLastCode included, to the tool's own
    // statuses.
    codes.push_back({"0", "success"});
    for (short code = 1; code <= kRfidLastCode; ++code) {
        // The control's message goes in quotes with the symbolic name after it, so code 1 gives
        // "1" paired with "message" (NAME). Beginning with a std::string makes each + after it a
        // string concatenation.
        codes.push_back({std::to_string(code), std::string("\"") + ErrorMessageEng(code) + "\" (" +
                                                   ErrorCodeName(code) + ")"});
    }
    // These meanings stay without quotes, which sets them apart from the control's messages.
    for (const ToolExitStatus& status : ToolExitStatuses()) {
        codes.push_back(
            {std::to_string(status.code), std::string(status.meaning) + " (" + status.name + ")"});
    }
    return codes;
}

// The name, options, commands and exit codes come from tables, so a change there shows up here by
// itself. The notes, examples, files and references are literal text that has to be edited by
// hand. The examples also spell out the tool's name, so a new name in the table does not reach
// them.
usage::Document MakeUsage() {
    usage::Document d;
    d.name = ToolCommandLine().tool;
    d.summary = "read and write RFID transponder tags through a serial reader/writer";
    d.synopsis = "[options] COMMAND [ARGS]";
    d.description = {
        "Reads and writes pages of RFID transponder tags through a reader/writer on a serial "
        "port.",
    };
    // The commands and options from the table that the parser and the completion read too.
    d.options = usage::OptionEntries(ToolCommandLine());
    d.commands = usage::CommandEntries(ToolCommandLine());
    // Each element is one note, made of adjacent literals that the compiler joins. A space between
    // two pieces has to stand inside one of the literals, and the comma after a note is what keeps
    // it from running into the next.
    d.notes = {
        "A failure prints \"orva-rfid: MESSAGE (CODE)\" on standard error, in German with "
        "--lang de; when the operating system gave a reason (a port that does not open, a "
        "device that went away) the line goes on with the device, the reason and what to do "
        "about it, or else with the device. On Linux the serial devices belong to the group "
        "dialout: a user who is not in it gets \"Permission denied\", and the hint names the "
        "group of the device (or says that only its owner may open it).",
        "The port of version, read, write, login, watch and reset is --port PORT, or else the "
        "environment variable ORVA_RFID_PORT=PORT; without either the command line is a usage "
        "error (64). --sim and demo need no port.",
        "With --json each result is one JSON object on standard output, and so is each error "
        "(with \"error\": true, its code, name and message), usage errors included; watch's "
        "reports of line noise, their summaries and a lost or returning reader are JSON lines "
        "on standard error. docs/json.md describes every object; its schema is the contract.",
    };
    // The numbers from the codes themselves, as in the manual page's list (ExitCodes).
    const auto n = [](int code) { return std::to_string(code); };
    // Because n returns a std::string, the literals on either side of a call can be added with +.
    // If kRfidLastCode were 20, the text would read "1 to 20 failures". The note above writes the
    // usage status as a plain 64, so it does not follow kExitUsage as this text does.
    d.exitSummary = "the reader control's result code (0 success, 1 to " + n(kRfidLastCode) +
                    " failures, e.g. " + n(RFID_E_NOTAG) + " no tag, " + n(RFID_E_PAGE) +
                    " invalid page, " + n(RFID_E_TIMEOUT) + " time-out); " + n(kExitUsage) +
                    " for a usage error (no port included); " + n(kExitNoReader) +
                    " when scan finds no reader; " + n(kExitNoSimulator) +
                    " when the simulated reader does not start; " + n(kExitInterrupted) +
                    " when the password prompt, read --wait or the guided tour is interrupted.";
    d.exitCodes = ExitCodes();
    d.examples = {
        {"orva-rfid --sim version",
         "The identity of the built-in simulated reader: no hardware needed."},
        {"orva-rfid -p /dev/ttyUSB0 read 5", "The 16 data digits of page 5."},
        {"orva-rfid -p 1 read 5 --wait 10", "Waits up to 10 seconds for a tag, on /dev/ttyS0."},
        {"orva-rfid -p /dev/ttyUSB0 write 3 0123456789ABCDEF",
         "Writes page 3 and verifies it by reading it back."},
        {"orva-rfid -p /dev/ttyUSB0 login 0 < password.txt",
         "Logs in with password 0, read from the first line of a file."},
        {"orva-rfid -p /dev/ttyUSB0 watch 3 --count 10",
         "Continuous reading of page 3: a line for each of the next 10 changes of its data."},
        {"orva-rfid -p /dev/ttyUSB0 --json read 5", "The result as one JSON object."},
        {"orva-rfid list",
         "The serial devices, with USB identity, driver, owner and group, "
         "none of them opened."},
        {"orva-rfid scan",
         "Asks the devices that list shows for a reader: a line for each one "
         "that answers, and why each other did not."},
        {"ORVA_RFID_PORT=/dev/ttyUSB0 orva-rfid read 5", "The port from the environment."},
    };
    // Port numbers count from 1 and the ttyS names from 0, which is why the example with -p 1
    // speaks of /dev/ttyS0.
    d.files = {
        {"/dev/ttyS*", "the serial ports; port number n is /dev/ttyS{n-1}"},
        {"/dev/ttyUSB*, /dev/ttyACM*", "USB serial adapters and USB readers"},
        {"/dev/serial/by-id/*",
         "stable names of USB serial devices, which stay the same when the device is plugged "
         "into another socket"},
    };
    d.seeAlso = {
        "orva-rfid-sim(1)",
        "The README.md in the documentation of the installation, /usr/share/doc/orva-rfid from "
        "the Debian package, describes the reader control and its use on Windows too.",
    };
    return d;
}

}  // namespace

const usage::Document& ToolUsage() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ initialises a function-local static once even when two threads arrive
    // together.
    static const usage::Document document = MakeUsage();
    return document;
}

}  // namespace orva::cli
