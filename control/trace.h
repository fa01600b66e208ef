// SPDX-License-Identifier: MIT
// The trace of the serial line: every call of a control with its arguments, result and
// duration, every byte written and read, and the port's open, settings, time-outs and close,
// one line each, appended to a file that several controls and processes may share.
//
// A line: "<seconds>.<microseconds> <pid> #<control> <port> <event>", the time on the system's
// monotonic clock, the bytes quoted with \r, \n and \xNN escapes and a login's password masked:
//
//   5123.004512 4242 #1 COM1 call ReadPageOnce(1, 5)
//   5123.004519 4242 #1 COM1 open
//   5123.004602 4242 #1 COM1 > " "
//   5123.217001 4242 #1 COM1 > "R020505\r\n"
//   5123.262318 4242 #1 COM1 < "G050123456789ABCDEF\r\n"
//   5123.611922 4242 #1 COM1 return 0 RFID_OK in 607.410 ms
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "serial/comm_platform.h"
#include "serial/mutex.h"
#include "serial/trace_io.h"

namespace orva {

// The largest trace file unless the setting says otherwise; a full one is renamed to FILE.1.
constexpr std::uint64_t kDefaultTraceMaxBytes = 10ull * 1024 * 1024;

// Where a trace goes: "FILE" or "FILE;max=SIZE" (SIZE in bytes, or with K, KB, M, MB, G, GB),
// "-" for standard error.
struct TraceSetting {
    std::string path;
    std::uint64_t maxBytes = kDefaultTraceMaxBytes;
};

// False, with what is wrong, for a setting without a path or with a size it cannot read.
bool ParseTraceSetting(const std::string& text, TraceSetting* setting, std::string* error);

// The lines of one trace file, written whole, one at a time, for every control of the
// process that traces to it. A file that cannot be opened or written is reported once; the
// trace then ends, and nothing else changes.
class TraceWriter {
  public:
    using Reporter = void (*)(const std::string& problem);

    // The writer of the setting's file: the same one for the same path while a control holds
    // it. `report` says what went wrong (by default ReportTraceProblem of the platform).
    static std::shared_ptr<TraceWriter> For(const TraceSetting& setting, Reporter report = nullptr);
    // The same for a setting's text (FILE or FILE;max=SIZE); nullptr, said through `report`,
    // for a text that ParseTraceSetting refuses.
    static std::shared_ptr<TraceWriter> ForSetting(const std::string& text,
                                                   Reporter report = nullptr);

    TraceWriter(const TraceSetting& setting, Reporter report);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Writes "<time> <pid> <text>" and a line end.
    void Write(const std::string& text);
    bool Active() const;

  private:
    void Fail(const std::string& problem);
    bool Rotate(std::size_t adding);

    mutable Mutex m_mutex;
    TraceSetting m_setting;
    Reporter m_report;
    std::unique_ptr<AppendFile> m_file;
};

// A platform that traces what passes through it to another one. One per control: it keeps
// the control's number, its port and the reply bytes not yet shown.
class TracingCommPlatform : public CommPlatform {
  public:
    explicit TracingCommPlatform(CommPlatform& inner);
    ~TracingCommPlatform() override;
    TracingCommPlatform(const TracingCommPlatform&) = delete;
    TracingCommPlatform& operator=(const TracingCommPlatform&) = delete;

    // Starts the trace (a writer) or ends it (nullptr); without one everything passes through
    // untraced.
    void SetTrace(std::shared_ptr<TraceWriter> writer);

    bool BuildSettings(const char* text, CommSettings* settings) override;
    HANDLE Open(short port) override;
    bool ApplySettings(HANDLE port, const CommSettings& settings) override;
    bool SetTimeouts(HANDLE port, const CommTimeouts& timeouts) override;
    bool Read(HANDLE port, void* buffer, std::uint32_t count, std::uint32_t* got) override;
    bool Write(HANDLE port, const void* bytes, std::uint32_t count,
               std::uint32_t* written) override;
    void Close(HANDLE port) override;
    void SleepMs(std::uint32_t ms) override;
    std::int64_t MonotonicMs() override;
    OsError LastOsError() const override;
    std::string PortName(short port) const override;

    bool Tracing() const override;
    void TraceCall(const std::string& call) override;
    void TraceReturn(const std::string& outcome) override;

  private:
    void Event(const std::string& text);
    void ShowPendingReply();
    // "#CONTROL PORT EVENT", the part of a line after time and process.
    void WriteLine(const std::string& event);
    std::string Reason() const;

    CommPlatform& m_inner;
    std::shared_ptr<TraceWriter> m_writer;
    unsigned m_instance;
    std::string m_port = "-";
    std::string m_pendingReply;  // bytes read since the last line end
    std::uint32_t m_readTimeoutMs = 0;
    std::int64_t m_callStartUs = 0;
};

// A trace from the system's setting (ORVA_RFID_TRACE, on Windows also the registry) around
// `platform`; nullptr when none is set, or when the setting cannot be read (said once).
std::unique_ptr<TracingCommPlatform> TraceFromSystemSetting(CommPlatform& platform);

}  // namespace orva
