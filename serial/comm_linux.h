// SPDX-License-Identifier: MIT
// The Linux serial platform: termios, ppoll and an exclusive open.
#pragma once

#include <csignal>
#include <map>
#include <mutex>
#include <string>

#include "serial/comm_platform.h"

namespace orva {

class LinuxCommPlatform : public CommPlatform {
  public:
    // Port n opens /dev/ttyS{n-1} unless it was mapped to another device
    // (a USB adapter, a /dev/serial/by-id link, a pseudo-terminal).
    void MapPort(short port, std::string devicePath);
    std::string DevicePath(short port) const;

    // Opt-in for a tool that handles Ctrl-C: once *flag is nonzero, Read fails at once, and
    // also when the signal cuts a wait short (the transaction ends as with a vanished device;
    // the tool tells the two apart by its flag), and SleepMs returns. Set before the platform
    // is used. Without it (the control's own platform) no signal shortens a wait.
    void SetInterruptFlag(const volatile std::sig_atomic_t* flag);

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
    std::string PortName(short port) const override { return DevicePath(port); }

  private:
    bool InterruptRequested() const;

    // Keeps errno as the reason of a failure on `device`; a successful open forgets it.
    void RecordFailure(int error, const std::string& device);
    // Keeps "another process takes the input of `device`" as the reason for what follows.
    void RecordTaken(const std::string& device);
    // Records `error` for the device of an open port; returns false, the failed call's result.
    bool FailOn(HANDLE port, int error);

    mutable std::mutex m_mutex;  // guards the port map and the last reason: one platform may
                                 // serve many controls
    std::map<short, std::string> m_paths;
    OsError m_lastError;
    const volatile std::sig_atomic_t* m_interrupt = nullptr;
};

// Parses a Windows settings text "COMn:baud,parity,data,stop" the way the
// control uses it; exposed for tests.
struct ParsedSettings {
    int port;
    long baud;
    char parity;  // 'n', 'e', 'o', 'm', 's'
    int dataBits;
    int stopBits;
};
bool ParseSettingsText(const char* text, ParsedSettings* out);

}  // namespace orva
