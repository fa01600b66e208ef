#include "tools/orva-rfid/watch.h"

#include <cstdio>
#include <string>

#include "framework/common/host_string.h"
#include "tools/orva-rfid/interrupt.h"

namespace orva::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStatusEvery = std::chrono::milliseconds(250);

std::string Deliveries(long n) {
    return std::to_string(n) + (n == 1 ? " delivery" : " deliveries");
}

}  // namespace

bool KeepsWatching(short code) {
    switch (code) {
        case RFID_E_EQUAL:
        case RFID_E_INTERVAL:
        case RFID_E_NOTAG:
        case RFID_E_NOTEQUAL:
        case RFID_E_FORMAT:
        case RFID_E_READ:
            return true;
        default:
            return false;
    }
}

WatchOutcome Watch(ReaderConnection& reader, Output& out, const WatchPlan& plan) {
    InstallInterruptHandlers();
    CORVA_RFIDCtrl& control = reader.Control();
    WatchOutcome outcome;
    const bool onlyDifferent = !plan.everySeconds.has_value();
    outcome.code = control.InitReader(reader.Port(), plan.page, onlyDifferent ? TRUE : FALSE,
                                      plan.everySeconds.value_or(0));

    const Clock::time_point start = Clock::now();
    Clock::time_point shown = start - kStatusEvery;
    const std::string page = std::to_string(plan.page);
    while (outcome.code == RFID_OK && !Interrupted()) {
        if (plan.count && outcome.delivered >= *plan.count) break;
        const Clock::time_point now = Clock::now();
        if (plan.limit && now - start >= *plan.limit) {
            outcome.timedOut = true;
            break;
        }
        if (now - shown >= kStatusEvery) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
            out.Status().Show("watching page " + page + ": " + Deliveries(outcome.delivered) +
                              " so far, " + std::to_string(seconds) + " s");
            shown = now;
        }

        HostString data;
        const short code = control.ReadPage(data.Out());
        if (code == RFID_OK) {
            ++outcome.delivered;
            const std::string time = LocalIsoTime(std::chrono::system_clock::now());
            Record record("watch");
            record.Add("time", time)
                .Add("page", static_cast<long>(plan.page))
                .Add("data", data.Utf8());
            out.Result(record, plan.indent + time + " " + page + " " + Printable(data.Utf8()));
            shown = start - kStatusEvery;
            // A reader of our output that went away ends the watch, through CloseReader.
            if (std::ferror(stdout)) break;
            if (plan.onDelivery) plan.onDelivery(outcome.delivered);
        } else if (code == RFID_E_NOHANDLE || (code == RFID_E_READ && control.PortLost()) ||
                   !KeepsWatching(code)) {
            outcome.code = code;
        }
    }
    control.CloseReader();
    out.Status().Clear();
    return outcome;
}

}  // namespace orva::cli
