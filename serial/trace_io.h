// SPDX-License-Identifier: MIT
// What a trace of the serial line needs from the operating system: a file that several
// controls and processes append whole lines to, a clock with microseconds, the process id,
// the setting that switches a trace on from outside the program, and a place to say that a
// trace cannot be written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orva {

// A file opened for appending: each Append is one write of the whole text at the file's end,
// so that lines of several writers, in this process or others, never mix.
class AppendFile {
  public:
    // Opens `path` for appending, creating it; nullptr, with the system's reason in `reason`,
    // when it cannot be opened (a missing folder, no permission, a directory).
    static std::unique_ptr<AppendFile> Open(const std::string& path, std::string* reason);
    // Appends to standard error.
    static std::unique_ptr<AppendFile> StandardError();

    virtual ~AppendFile() = default;
    // False, with the system's reason, when the text was not written whole.
    virtual bool Append(const std::string& text, std::string* reason) = 0;
    // The file's size now; 0 for a stream without one.
    virtual std::uint64_t Size() = 0;
};

// Renames `path` to `path`.1, replacing an older one; false with the system's reason.
bool RotateFile(const std::string& path, std::string* reason);

// Microseconds on the system's monotonic clock, the same in every process.
std::int64_t MonotonicMicros();

unsigned long CurrentProcessId();

// The trace setting from outside the program: the environment variable ORVA_RFID_TRACE, and on
// Windows the registry value Trace of HKCU\Software\ORVA RFID, then of HKLM; empty when none.
std::string TraceSettingOfSystem();

// Says that the trace cannot be written, on the platform's terms: standard error on Linux,
// the debugger's output (OutputDebugString) on Windows.
void ReportTraceProblem(const std::string& text);

}  // namespace orva
