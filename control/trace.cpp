// SPDX-License-Identifier: MIT
#include "control/trace.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "protocol/wire_text.h"

namespace orva {

namespace {

// A reply that never ends its line is shown in pieces of this size.
constexpr std::size_t kLongestReplyPiece = 256;

// Digits, then an optional unit in either case, with nothing between or after: "10MB" gives 10 *
// 1048576 = 10485760, while "10 MB" is refused because " MB" is no unit. *bytes is written only on
// success.
bool ParseSize(const std::string& text, std::uint64_t* bytes) {
    std::size_t i = 0;
    std::uint64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Tested before the step, so that value * 10 + 9, the largest next value, still fits in 64
        // bits.
        if (value > (UINT64_MAX - 9) / 10) return false;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++i;
    }
    if (i == 0) return false;
    std::string unit;
    for (; i < text.size(); ++i)
        unit += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    const std::map<std::string, std::uint64_t> units = {
        {"", 1},           {"K", 1ull << 10},  {"KB", 1ull << 10},
        {"M", 1ull << 20}, {"MB", 1ull << 20}, {"G", 1ull << 30},
        {"GB", 1ull << 30}};
    const auto found = units.find(unit);
    // Zero is no limit a file could keep. The division tests the product for overflow without
    // computing it.
    if (found == units.end() || value == 0 || value > UINT64_MAX / found->second) return false;
    *bytes = value * found->second;
    return true;
}

// The remainder is padded to three digits: 12045 microseconds become "12.045 ms".
std::string Milliseconds(std::int64_t micros) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld ms", static_cast<long long>(micros / 1000),
                  static_cast<long long>(micros % 1000));
    return text;
}

// Says a problem of a trace once in the process, whichever control meets it, and that the
// calls go on without it.
void ReportOnce(TraceWriter::Reporter report, const std::string& key, const std::string& problem) {
    static Mutex mutex;
    static std::set<std::string> said;
    {
        // The lock covers only the set and is given up before the reporter runs, so a slow
        // reporter does not hold up other threads here.
        MutexLock lock(mutex);
        if (!said.insert(key).second) return;
    }
    (report != nullptr ? report
                       : ReportTraceProblem)(problem + "; the calls go on without a trace");
}

}  // namespace

bool ParseTraceSetting(const std::string& text, TraceSetting* setting, std::string* error) {
    TraceSetting parsed;
    parsed.path = text;
    // The last ";max=" counts, so a path may itself contain that text. "a.log;max=1K" gives the
    // path "a.log" and 1024 bytes; without a limit the default of TraceSetting stays.
    const std::size_t limit = text.rfind(";max=");
    if (limit != std::string::npos) {
        parsed.path = text.substr(0, limit);
        if (!ParseSize(text.substr(limit + 5), &parsed.maxBytes)) {
            *error = "trace setting '" + text + "': max= takes a size such as 10MB";
            return false;
        }
    }
    if (parsed.path.empty()) {
        *error = "trace setting '" + text + "' names no file";
        return false;
    }
    *setting = parsed;
    return true;
}

// --- TraceWriter ------------------------------------------------------------------------------

std::shared_ptr<TraceWriter> TraceWriter::ForSetting(const std::string& text, Reporter report) {
    TraceSetting setting;
    std::string error;
    if (!ParseTraceSetting(text, &setting, &error)) {
        // The key is the whole setting text, since no path could be taken from it.
        ReportOnce(report, text, error);
        return nullptr;
    }
    return For(setting, report);
}

// Controls that trace to the same path share one writer, and so one lock and one file. The map
// holds weak pointers: the file is closed when the last control lets go of it, and a later call
// makes a new writer. While a writer lives, the limit and reporter of its first caller hold.
std::shared_ptr<TraceWriter> TraceWriter::For(const TraceSetting& setting, Reporter report) {
    static Mutex mutex;
    static std::map<std::string, std::weak_ptr<TraceWriter>> writers;
    // Held through the construction too, so that two threads cannot both open the same path.
    MutexLock lock(mutex);
    std::weak_ptr<TraceWriter>& slot = writers[setting.path];
    std::shared_ptr<TraceWriter> writer = slot.lock();
    if (!writer) {
        writer = std::make_shared<TraceWriter>(setting, report);
        slot = writer;
    }
    return writer;
}

TraceWriter::TraceWriter(const TraceSetting& setting, Reporter report)
    : m_setting(setting), m_report(report) {
    if (m_setting.path == "-") {
        m_file = AppendFile::StandardError();
        return;
    }
    std::string reason;
    m_file = AppendFile::Open(m_setting.path, &reason);
    // A failed open does not throw: the writer exists without a file, and Active tells callers so.
    if (!m_file) Fail("cannot open " + m_setting.path + ": " + reason);
}

TraceWriter::~TraceWriter() = default;

bool TraceWriter::Active() const {
    MutexLock lock(m_mutex);
    return m_file != nullptr;
}

void TraceWriter::Write(const std::string& text) {
    // The stamp is seconds with six decimals, then the process id: 12000345 microseconds in
    // process 77 give "12.000345 77 ".
    const std::int64_t now = MonotonicMicros();
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%lld.%06lld %lu ", static_cast<long long>(now / 1000000),
                  static_cast<long long>(now % 1000000), CurrentProcessId());
    const std::string line = stamp + text + "\n";
    MutexLock lock(m_mutex);
    // Rotate needs a file and may replace or lose it, so it runs after the null test and under the
    // same lock as the append.
    if (!m_file || !Rotate(line.size())) return;
    std::string reason;
    if (!m_file->Append(line, &reason)) Fail("cannot write " + m_setting.path + ": " + reason);
}

// A file that the line would take beyond its limit is renamed to FILE.1 and begun anew.
bool TraceWriter::Rotate(std::size_t adding) {
    // With a limit of 1000, a file of 990 bytes and a line of 20 is rotated, since 1010 exceeds
    // it. A line longer than the limit itself is still written, to the fresh file.
    if (m_setting.path == "-" || m_file->Size() + adding <= m_setting.maxBytes) return true;
    // Our own handle goes first: Windows may refuse to rename a file that is still open.
    m_file.reset();
    std::string reason;
    if (!RotateFile(m_setting.path, &reason)) {
        Fail("cannot rename " + m_setting.path + " at its limit: " + reason);
        return false;
    }
    m_file = AppendFile::Open(m_setting.path, &reason);
    if (!m_file) Fail("cannot open " + m_setting.path + ": " + reason);
    return m_file != nullptr;
}

// Dropping the file ends this writer for good, as nothing reopens it afterwards. Active then turns
// false and the platforms that share the writer stop composing lines.
void TraceWriter::Fail(const std::string& problem) {
    m_file.reset();
    ReportOnce(m_report, m_setting.path, problem);
}

// --- TracingCommPlatform --------------------------------------------------------------------

TracingCommPlatform::TracingCommPlatform(CommPlatform& inner) : m_inner(inner) {
    static std::atomic<unsigned> controls{0};
    // The number tells apart the lines of controls that share a writer; the first one is #1.
    m_instance = ++controls;
}

TracingCommPlatform::~TracingCommPlatform() { ShowPendingReply(); }

void TracingCommPlatform::SetTrace(std::shared_ptr<TraceWriter> writer) {
    // Bytes collected so far belong to the old writer and must go out before it is replaced.
    ShowPendingReply();
    m_writer = std::move(writer);
}

bool TracingCommPlatform::Tracing() const { return m_writer && m_writer->Active(); }

void TracingCommPlatform::Event(const std::string& text) {
    if (!Tracing()) return;
    // Reply bytes still held back came before this event, so they are written first and the trace
    // keeps the order of the port.
    ShowPendingReply();
    WriteLine(text);
}

// Uses WriteLine rather than Event, which would call back here. The bytes are cleared even when
// nothing is traced any more, so they cannot turn up in a later trace.
void TracingCommPlatform::ShowPendingReply() {
    if (m_pendingReply.empty()) return;
    const std::string reply = "< " + Quote(m_pendingReply);
    m_pendingReply.clear();
    if (Tracing()) WriteLine(reply);
}

// Callers check Tracing first; m_writer must not be null here.
void TracingCommPlatform::WriteLine(const std::string& event) {
    m_writer->Write("#" + std::to_string(m_instance) + " " + m_port + " " + event);
}

std::string TracingCommPlatform::Reason() const {
    const OsError error = m_inner.LastOsError();
    // Code 0 means that the system reported no error, so its text would mislead; the two cases
    // without a code are worded here instead.
    if (error.code == 0 && error.takenByAnother)
        return error.device + ": input taken by another program";
    if (error.code == 0) return "no reason given";
    return error.device + ": " + OsErrorText(error.code) + " (" + std::to_string(error.code) + ")";
}

bool TracingCommPlatform::BuildSettings(const char* text, CommSettings* settings) {
    const bool built = m_inner.BuildSettings(text, settings);
    Event("settings " + Quote(text) + (built ? "" : " refused"));
    return built;
}

HANDLE TracingCommPlatform::Open(short port) {
    const HANDLE handle = m_inner.Open(port);
    // Set before the event, so that the line of a failed open also names the port that was tried.
    m_port = m_inner.PortName(port);
    Event(handle != INVALID_HANDLE_VALUE ? "open" : "open failed: " + Reason());
    return handle;
}

bool TracingCommPlatform::ApplySettings(HANDLE port, const CommSettings& settings) {
    const bool applied = m_inner.ApplySettings(port, settings);
    Event(applied ? "settings applied" : "settings not applied");
    return applied;
}

bool TracingCommPlatform::SetTimeouts(HANDLE port, const CommTimeouts& timeouts) {
    const bool set = m_inner.SetTimeouts(port, timeouts);
    // Kept for Read, which names this time when no byte arrives.
    m_readTimeoutMs = timeouts.ReadTotalTimeoutConstant;
    Event("time-out " + std::to_string(m_readTimeoutMs) + " ms per byte" + (set ? "" : " refused"));
    return set;
}

bool TracingCommPlatform::Read(HANDLE port, void* buffer, std::uint32_t count, std::uint32_t* got) {
    const bool read = m_inner.Read(port, buffer, count, got);
    if (!Tracing()) return read;
    if (!read) {
        Event("read failed: " + Reason());
    } else if (*got == 0) {
        Event("nothing within " + std::to_string(m_readTimeoutMs) + " ms");
    } else {
        // The control reads one byte at a time, so bytes are gathered until LF or 256 of them and
        // shown as one line. A reply cut short is shown by the next event.
        m_pendingReply.append(static_cast<const char*>(buffer), *got);
        if (m_pendingReply.back() == '\n' || m_pendingReply.size() >= kLongestReplyPiece) {
            ShowPendingReply();
        }
    }
    return read;
}

bool TracingCommPlatform::Write(HANDLE port, const void* bytes, std::uint32_t count,
                                std::uint32_t* written) {
    const bool wrote = m_inner.Write(port, bytes, count, written);
    if (!Tracing()) return wrote;
    // The trace shows a login's command as the simulator's log does, its password masked.
    std::string shown =
        "> " + Quote(MaskPassword(std::string(static_cast<const char*>(bytes), count)));
    if (!wrote)
        shown += " failed: " + Reason();
    else if (*written != count)
        shown += " (" + std::to_string(*written) + " written)";
    Event(shown);
    return wrote;
}

void TracingCommPlatform::Close(HANDLE port) {
    m_inner.Close(port);
    Event("close");
}

void TracingCommPlatform::SleepMs(std::uint32_t ms) {
    // Written before the sleep, so the stamp marks its beginning.
    Event("sleep " + std::to_string(ms) + " ms");
    m_inner.SleepMs(ms);
}

// Not traced: the control asks for the time inside its drain loop, and each call would add a line.
std::int64_t TracingCommPlatform::MonotonicMs() { return m_inner.MonotonicMs(); }

OsError TracingCommPlatform::LastOsError() const { return m_inner.LastOsError(); }

std::string TracingCommPlatform::PortName(short port) const { return m_inner.PortName(port); }

void TracingCommPlatform::TraceCall(const std::string& call) {
    m_callStartUs = MonotonicMicros();
    Event("call " + call);
}

void TracingCommPlatform::TraceReturn(const std::string& outcome) {
    // The duration runs from TraceCall and includes the writing of the trace lines between.
    // CallTrace is declared before PortCloser and so destroyed after it, which puts "close" ahead
    // of "return".
    Event("return " + outcome + " in " + Milliseconds(MonotonicMicros() - m_callStartUs));
}

// A null result means that nothing is to be traced, whether no setting exists, it cannot be parsed
// or its file cannot be opened; the caller then has only the plain platform.
std::unique_ptr<TracingCommPlatform> TraceFromSystemSetting(CommPlatform& platform) {
    const std::string text = TraceSettingOfSystem();
    if (text.empty()) return nullptr;
    std::shared_ptr<TraceWriter> writer = TraceWriter::ForSetting(text);
    if (!writer || !writer->Active()) return nullptr;
    auto traced = std::make_unique<TracingCommPlatform>(platform);
    traced->SetTrace(std::move(writer));
    return traced;
}

}  // namespace orva
