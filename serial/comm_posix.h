// The POSIX serial platform: termios, poll and an exclusive open.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "serial/comm_platform.h"

namespace orva {

class PosixCommPlatform : public CommPlatform {
  public:
    // Port n opens /dev/ttyS{n-1} unless it was mapped to another device
    // (a USB adapter, a /dev/serial/by-id link, a pseudo-terminal).
    void MapPort(short port, std::string devicePath);
    std::string DevicePath(short port) const;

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

  private:
    mutable std::mutex m_mutex;  // guards the port map: one platform may serve many controls
    std::map<short, std::string> m_paths;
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
