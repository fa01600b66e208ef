// SPDX-License-Identifier: MIT
// The platform seam: everything the control's logic needs from an operating
// system. The seven comm calls mirror the Windows serial API the control was
// designed on (build settings, open, apply settings, set time-outs, read,
// write, close), plus a sleep and a monotonic clock.
#pragma once

#include <cstdint>
#include <string>

#include "framework/types.h"

namespace orva {

// The settings record that BuildSettings fills from a settings text and
// ApplySettings hands to the port. Its layout belongs to the platform.
struct CommSettings {
    alignas(8) unsigned char record[64];
};

// Time-outs in milliseconds, in the order of the Windows COMMTIMEOUTS record.
struct CommTimeouts {
    std::uint32_t ReadIntervalTimeout;
    std::uint32_t ReadTotalTimeoutMultiplier;
    std::uint32_t ReadTotalTimeoutConstant;
    std::uint32_t WriteTotalTimeoutMultiplier;
    std::uint32_t WriteTotalTimeoutConstant;
};

constexpr std::uint32_t kCommMaxDword = 0xFFFFFFFFu;

// The operating system's reason for a failed open, read or write, kept beside
// the control's own result code so that a tool can say why: errno on Linux,
// GetLastError() on Windows, and the device path or port name it concerns.
struct OsError {
    long code = 0;  // 0: no reason recorded
    std::string device;
    // Input that the device announced kept going to another process that has the device open
    // too: a reason without an error code, recorded while reads go on (a shared port is not a
    // vanished one).
    bool takenByAnother = false;
};

class CommPlatform {
  public:
    virtual ~CommPlatform() = default;

    // Parses "COMn:9600,n,8,1" into settings that start out zeroed; false when
    // the text is rejected.
    virtual bool BuildSettings(const char* text, CommSettings* settings) = 0;
    // Opens port number n for reading and writing, exclusively; returns
    // INVALID_HANDLE_VALUE when the device is missing or in use.
    virtual HANDLE Open(short port) = 0;
    virtual bool ApplySettings(HANDLE port, const CommSettings& settings) = 0;
    virtual bool SetTimeouts(HANDLE port, const CommTimeouts& timeouts) = 0;
    // Reads at most count bytes under the installed time-outs. Returns false
    // when the read call failed (the device is gone); true with
    // *got == 0 when nothing arrived in time.
    virtual bool Read(HANDLE port, void* buffer, std::uint32_t count, std::uint32_t* got) = 0;
    virtual bool Write(HANDLE port, const void* bytes, std::uint32_t count,
                       std::uint32_t* written) = 0;
    virtual void Close(HANDLE port) = 0;

    virtual void SleepMs(std::uint32_t ms) = 0;
    // Milliseconds on a clock that never goes back.
    virtual std::int64_t MonotonicMs() = 0;

    // The reason for the last failed open, read or write through this
    // platform since its last successful open; code 0 when there is none, or
    // when the platform keeps no reasons (a test double).
    virtual OsError LastOsError() const { return OsError{}; }

    // The name of port number n as the operating system knows it: "COM3", or
    // the device it is mapped to ("/dev/ttyUSB0").
    virtual std::string PortName(short port) const { return "COM" + std::to_string(port); }

    // The boundaries of the control's calls, for a platform that traces them
    // (TracingCommPlatform, control/trace.h); the others ignore them. The
    // control composes the texts only while Tracing() is true.
    virtual bool Tracing() const { return false; }
    virtual void TraceCall(const std::string& /*call*/) {}
    virtual void TraceReturn(const std::string& /*outcome*/) {}
};

// The operating system's text for a reason code (strerror on Linux,
// FormatMessage on Windows), as UTF-8 without a trailing full stop.
std::string OsErrorText(long code);

// The process's real platform: kernel32 on Windows, termios on Linux.
CommPlatform& SystemCommPlatform();

}  // namespace orva
