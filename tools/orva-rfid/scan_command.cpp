// scan: GetVersion on every serial device, each with a control of its own, all at once.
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
};

Answer AskForVersion(const std::string& device, const Options& options) {
    Options one = options;
    SelectDevice(device, &one);
    ReaderConnection reader;
    std::string error;
    Answer answer;
    if (!reader.Prepare(one, false, &error)) return answer;
    HostString manufacturer, product, version, serial;
    answer.code = reader.control().GetVersion(reader.port(), manufacturer.Out(), product.Out(),
                                              version.Out(), serial.Out());
    if (answer.code == RFID_OK) {
        answer.manufacturer = manufacturer.Utf8();
        answer.product = product.Utf8();
        answer.version = version.Utf8();
        answer.serial = serial.Utf8();
    }
    return answer;
}

}  // namespace

int RunScan(const Options& options, Output& out) {
    const std::vector<std::string> devices =
        options.scanDevices.empty() ? DefaultScanDevices() : options.scanDevices;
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
        if (answer.code != RFID_OK) continue;
        ++answered;
        Record record("scan");
        record.Add("path", devices[i])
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
