// The Windows serial platform: a thin forward to kernel32.
#include <cstdio>
#include <cstring>

#include "serial/comm_platform.h"

namespace orva {

namespace {

class Win32CommPlatform : public CommPlatform {
  public:
    bool BuildSettings(const char* text, CommSettings* settings) override {
        static_assert(sizeof(DCB) <= sizeof(settings->record), "settings record too small");
        DCB dcb;
        std::memset(&dcb, 0, sizeof dcb);
        dcb.DCBlength = sizeof dcb;
        if (!BuildCommDCBA(text, &dcb)) return false;
        std::memcpy(settings->record, &dcb, sizeof dcb);
        return true;
    }

    HANDLE Open(short port) override {
        // The \\.\ form opens every port number, COM10 and above included.
        char name[32];
        std::snprintf(name, sizeof name, "\\\\.\\COM%d", static_cast<int>(port));
        return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    bool ApplySettings(HANDLE port, const CommSettings& settings) override {
        DCB dcb;
        std::memcpy(&dcb, settings.record, sizeof dcb);
        return SetCommState(port, &dcb) != FALSE;
    }

    bool SetTimeouts(HANDLE port, const CommTimeouts& t) override {
        COMMTIMEOUTS timeouts;
        timeouts.ReadIntervalTimeout = t.ReadIntervalTimeout;
        timeouts.ReadTotalTimeoutMultiplier = t.ReadTotalTimeoutMultiplier;
        timeouts.ReadTotalTimeoutConstant = t.ReadTotalTimeoutConstant;
        timeouts.WriteTotalTimeoutMultiplier = t.WriteTotalTimeoutMultiplier;
        timeouts.WriteTotalTimeoutConstant = t.WriteTotalTimeoutConstant;
        return SetCommTimeouts(port, &timeouts) != FALSE;
    }

    bool Read(HANDLE port, void* buffer, std::uint32_t count, std::uint32_t* got) override {
        DWORD n = 0;
        const BOOL ok = ReadFile(port, buffer, count, &n, nullptr);
        *got = ok ? n : 0;
        return ok != FALSE;
    }

    bool Write(HANDLE port, const void* bytes, std::uint32_t count,
               std::uint32_t* written) override {
        DWORD n = 0;
        const BOOL ok = WriteFile(port, bytes, count, &n, nullptr);
        *written = n;
        return ok != FALSE;
    }

    void Close(HANDLE port) override { CloseHandle(port); }

    void SleepMs(std::uint32_t ms) override { Sleep(ms); }

    std::int64_t MonotonicMs() override { return static_cast<std::int64_t>(GetTickCount64()); }
};

}  // namespace

CommPlatform& SystemCommPlatform() {
    static Win32CommPlatform platform;
    return platform;
}

}  // namespace orva
