// SPDX-License-Identifier: MIT
// scan: GetVersion on every serial device, each with a control of its own, all at once; for a
// device without an answer, why.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/common/host_string.h"
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/reader_connection.h"
#include "tools/orva-rfid/serial_devices.h"
#include "tools/orva-rfid/worker.h"

namespace orva::cli {

namespace {

struct Answer {
    short code = RFID_E_PORTOPEN;
    std::string manufacturer, product, version, serial;
    // Without an answer: the control's message, the operating system's reason and what helps.
    std::string message;
    OsError os;
    PortReason why;
};

Answer AskForVersion(const std::string& device, const Options& options) {
    Options one = options;
    SelectDevice(device, &one);
    ReaderConnection reader;
    std::string error;
    Answer answer;
    if (!reader.Prepare(one, false, &error)) {
        answer.message = error;
        return answer;
    }
    CORVA_RFIDCtrl& control = reader.control();
    HostString manufacturer, product, version, serial;
    answer.code = control.GetVersion(reader.port(), manufacturer.Out(), product.Out(),
                                     version.Out(), serial.Out());
    if (answer.code == RFID_OK) {
        answer.manufacturer = manufacturer.Utf8();
        answer.product = product.Utf8();
        answer.version = version.Utf8();
        answer.serial = serial.Utf8();
    } else {
        answer.message = ControlMessage(control, options.language);
        answer.os = control.Platform().LastOsError();
        answer.why = ReasonOf(answer.os, options.language);
    }
    return answer;
}

// Why a device gave no answer, in the words of the JSON "reason": the system's reason for a
// port that did not open or whose input another program takes; else a reply that never came,
// or one that no reader gives.
std::string NoAnswerReason(const Answer& answer) {
    if (answer.os.takenByAnother) return "busy";
    if (answer.os.code != 0) {
        const std::string trouble = OpenTroubleOf(answer.os.code);
        if (!trouble.empty()) return trouble;
    }
    switch (answer.code) {
        case RFID_E_PORTOPEN:
            return "not_opened";
        case RFID_E_PORTPARAMS:
            return "not_a_serial_port";
        case RFID_E_READ:
        case RFID_E_TIMEOUT:
            return "no_reply";
        default:
            return "not_a_reader";
    }
}

std::string ReasonText(const std::string& reason) {
    if (reason == "permission") return "permission denied";
    if (reason == "missing") return "no such device";
    std::string text = reason;
    for (char& c : text) c = c == '_' ? ' ' : c;
    return text;
}

// "orva-rfid: /dev/ttyS0: no reply: Error reading data (12)", with the system's reason and the
// hint where there are; with --json also an error object with the reason.
void SayNoAnswer(const std::string& device, const Answer& answer, Output& out) {
    const std::string reason = NoAnswerReason(answer);
    const std::string osText = answer.os.takenByAnother ? answer.why.text
                               : answer.os.code != 0    ? OsErrorText(answer.os.code)
                                                        : std::string();
    std::string text = Printable(device) + ": " + ReasonText(reason) + ": " + answer.message +
                       " (" + std::to_string(answer.code) + ")";
    if (!osText.empty()) text += ": " + osText;
    if (!answer.why.hint.empty()) text += " \xE2\x80\x94 " + answer.why.hint;  // an em dash
    Record record = ErrorRecord("scan", answer.code, answer.message, device);
    record.Add("reason", reason);
    if (!osText.empty()) record.Add("os_error", osText);
    if (answer.os.code != 0) record.Add("os_error_code", answer.os.code);
    if (!answer.why.hint.empty()) record.Add("hint", answer.why.hint);
    out.Diagnostic(record, text);
}

}  // namespace

int RunScan(const Options& options, Output& out) {
    const std::vector<std::string> devices =
        options.devices.empty() ? DefaultScanDevices(std::getenv(kPortVariable)) : options.devices;
    out.status().Show("asking " + std::to_string(devices.size()) + " serial devices for a reader");
    std::vector<Answer> answers(devices.size());
    std::vector<std::unique_ptr<Worker>> workers;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto ask = [&devices, &options, &answers, i] {
            answers[i] = AskForVersion(devices[i], options);
        };
        workers.push_back(std::make_unique<Worker>(ask));
        // A device that gets no thread is asked here, after those before it.
        if (!workers.back()->Started()) ask();
    }

    int answered = 0;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        workers[i]->Join();
        const Answer& answer = answers[i];
        if (answer.code != RFID_OK) {
            // Of the ports tried by number (Windows: COM1 to COM64), those that are not there
            // are no devices to speak of; a device given or listed always gets its reason.
            if (!options.devices.empty() || NoAnswerReason(answer) != "missing") {
                SayNoAnswer(devices[i], answer, out);
            }
            continue;
        }
        ++answered;
        Record record("scan");
        record.Add("device", devices[i])
            .Add("manufacturer", answer.manufacturer)
            .Add("product", answer.product)
            .Add("version", answer.version)
            .Add("serial", answer.serial);
        out.Result(record, Printable(devices[i]) + ": manufacturer " +
                               Printable(answer.manufacturer) + ", product " +
                               Printable(answer.product) + ", version " +
                               Printable(answer.version) + ", serial " + Printable(answer.serial));
    }
    out.status().Clear();
    if (answered == 0) {
        return out.ToolFailure("scan",
                               "no reader answered on " + std::to_string(devices.size()) +
                                   (devices.size() == 1 ? " device" : " devices"),
                               kExitNoReader);
    }
    return RFID_OK;
}

}  // namespace orva::cli
