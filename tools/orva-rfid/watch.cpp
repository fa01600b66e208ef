// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/watch.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/common/host_string.h"
#include "tools/orva-rfid/interrupt.h"
#include "tools/orva-rfid/report_limit.h"

namespace orva::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStatusEvery = std::chrono::milliseconds(250);
// A lost reader is looked for again this often.
constexpr std::uint32_t kReconnectEveryMs = 1000;
// Steps of the wait between two looks, so that Ctrl-C is seen at once on every platform.
constexpr std::uint32_t kReconnectStepMs = 100;

std::string Deliveries(long n) {
    return std::to_string(n) + (n == 1 ? " delivery" : " deliveries");
}

// What watching does after a ReadPage result other than a delivery.
enum class Next {
    kGoOn,    // nothing new, no tag, a tag just arriving, leaving or swapped, a silent line
    kReport,  // line noise: an overlong line, lines that differ, an "F" line, a malformed line,
              // a reply that another program reading the device took
    kLost,    // the reader's device is gone
    kEnd,
};

// `previous` is the result of the ReadPage call before. Lines that differ once are the field
// changing: the stream goes from the old tag's line (or "N") to the new tag's, and the next call
// reads the new line throughout. Differing again at once is noise: a garbled line differs from
// the line before it and from the line after it.
Next AfterResult(short code, short previous, bool portLost, bool inputTaken) {
    switch (code) {
        case RFID_E_EQUAL:
        case RFID_E_INTERVAL:
        case RFID_E_NOTAG:
            return Next::kGoOn;
        case RFID_E_READ:
            if (portLost) return Next::kLost;
            return inputTaken ? Next::kReport : Next::kGoOn;
        case RFID_E_NOTEQUAL:
            return previous == RFID_E_NOTEQUAL ? Next::kReport : Next::kGoOn;
        case RFID_E_BUFFER:
        case RFID_E_COMMAND:
        case RFID_E_FORMAT:
            return Next::kReport;
        case RFID_E_NOHANDLE:
            return Next::kLost;
        default:
            return Next::kEnd;
    }
}

class Watcher {
  public:
    Watcher(ReaderConnection& reader, Output& out, const WatchPlan& plan)
        : m_reader(reader),
          m_control(reader.control()),
          m_out(out),
          m_plan(plan),
          m_page(std::to_string(plan.page)) {}

    WatchOutcome Run() {
        m_outcome.code = Start();
        m_start = Clock::now();
        Clock::time_point shown = m_start - kStatusEvery;
        while (m_outcome.code == RFID_OK && !Interrupted()) {
            if (m_plan.count && m_outcome.delivered >= *m_plan.count) break;
            const Clock::time_point now = Clock::now();
            if (PastLimit(now)) break;
            Summarise(now, false);
            if (now - shown >= kStatusEvery) {
                const auto seconds =
                    std::chrono::duration_cast<std::chrono::seconds>(now - m_start).count();
                m_out.status().Show("watching page " + m_page + ": " +
                                    Deliveries(m_outcome.delivered) + " so far, " +
                                    std::to_string(seconds) + " s");
                shown = now;
            }

            HostString data;
            const short code = m_control.ReadPage(data.Out());
            const short previous = m_previous;
            m_previous = code;
            if (code == RFID_OK) {
                Deliver(data.Utf8());
                shown = m_start - kStatusEvery;
                // A reader of our output that went away ends the watch, through CloseReader.
                if (std::ferror(stdout)) break;
                if (m_plan.onDelivery) m_plan.onDelivery(m_outcome.delivered);
                continue;
            }
            // An interrupt cuts the wait for the reader short, which looks like a lost device.
            if (Interrupted()) break;
            const OsError os = m_control.Platform().LastOsError();
            switch (AfterResult(code, previous, m_control.PortLost(), os.takenByAnother)) {
                case Next::kGoOn:
                    break;
                case Next::kReport:
                    if (m_limit.Admit(code, Clock::now())) Report("noise", code, os);
                    break;
                case Next::kLost:
                    if (!m_plan.reconnect) {
                        m_outcome.code = code;
                        break;
                    }
                    Report("reader_lost", code, OsError{},
                           "; the reader is lost, trying again every second");
                    Reconnect();
                    break;
                case Next::kEnd:
                    m_outcome.code = code;
                    break;
            }
        }
        m_control.CloseReader();
        Summarise(Clock::now(), true);
        m_out.status().Clear();
        return m_outcome;
    }

  private:
    short Start() {
        const bool onlyDifferent = !m_plan.everySeconds.has_value();
        return m_control.InitReader(m_reader.port(), m_plan.page, onlyDifferent ? TRUE : FALSE,
                                    m_plan.everySeconds.value_or(0));
    }

    bool PastLimit(Clock::time_point now) {
        if (!m_plan.limit || now - m_start < *m_plan.limit) return false;
        m_outcome.timedOut = true;
        return true;
    }

    static std::string Now() { return LocalIsoTime(std::chrono::system_clock::now()); }

    void Deliver(const std::string& data) {
        ++m_outcome.delivered;
        const std::string time = Now();
        Record record("watch");
        record.Add("time", time).Add("page", static_cast<long>(m_plan.page)).Add("data", data);
        m_out.Result(record, m_plan.indent + time + " " + m_page + " " + Printable(data));
    }

    // The members every report of the watch begins with: the event, the time, the device and
    // the page.
    Record EventRecord(const char* event, const std::string& time) const {
        Record record("watch");
        record.Add("event", event)
            .Add("time", time)
            .Add("device", m_reader.DevicePath())
            .Add("page", static_cast<long>(m_plan.page));
        return record;
    }

    // One line on standard error: the time, the page, the control's message and the code, and
    // the reason when another program takes the reader's input; with --json an event of the
    // watch with the code, its name and the message.
    void Report(const char* event, short code, const OsError& os, const std::string& rest = "") {
        const std::string time = Now();
        const std::string message = ControlMessage(m_control, m_out.language());
        Record record = EventRecord(event, time);
        record.Add("code", static_cast<long>(code))
            .Add("name", ExitStatusName(code))
            .Add("message", message);
        std::string text =
            time + " page " + m_page + ": " + message + " (" + std::to_string(code) + ")";
        if (os.takenByAnother) {
            const PortReason why = ReasonOf(os, m_out.language());
            record.Add("os_error", why.text).Add("hint", why.hint);
            text += ": " + why.text + (why.hint.empty() ? "" : " \xE2\x80\x94 " + why.hint);
        }
        m_out.Event(record, text + rest);
    }

    // The count of the noise reports held back, when it is due.
    void Summarise(Clock::time_point now, bool ending) {
        const std::optional<ReportLimit::HeldBack> heldBack = m_limit.TakeSummary(now, ending);
        if (!heldBack) return;
        const std::string time = Now();
        Record record = EventRecord("noise_summary", time);
        record.Add("held_back", heldBack->reports).Add("seconds", heldBack->seconds);
        m_out.Event(record, time + " page " + m_page + ": " + SummaryText(*heldBack));
    }

    // Until InitReader succeeds again, an interrupt, or the plan's time limit. The port is
    // closed while the reader is away, so that the device can come back under its name.
    void Reconnect() {
        m_control.CloseReader();
        for (;;) {
            m_out.status().Show("watching page " + m_page + ": the reader is lost, " +
                                Deliveries(m_outcome.delivered) + " so far");
            for (std::uint32_t waited = 0; waited < kReconnectEveryMs; waited += kReconnectStepMs) {
                if (Interrupted()) return;
                m_control.Platform().SleepMs(kReconnectStepMs);
            }
            if (Interrupted() || PastLimit(Clock::now())) return;
            if (Start() == RFID_OK) {
                m_previous = RFID_OK;
                const std::string time = Now();
                m_out.Event(EventRecord("reader_back", time),
                            time + " page " + m_page + ": the reader is back");
                return;
            }
        }
    }

    ReaderConnection& m_reader;
    CORVA_RFIDCtrl& m_control;
    Output& m_out;
    const WatchPlan& m_plan;
    const std::string m_page;
    WatchOutcome m_outcome;
    Clock::time_point m_start;
    short m_previous = RFID_OK;  // the last ReadPage result
    ReportLimit m_limit;         // of the line-noise reports
};

}  // namespace

WatchOutcome Watch(ReaderConnection& reader, Output& out, const WatchPlan& plan) {
    InstallInterruptHandlers();
    return Watcher(reader, out, plan).Run();
}

}  // namespace orva::cli
