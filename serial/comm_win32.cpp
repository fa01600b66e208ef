// SPDX-License-Identifier: MIT
// The Windows serial platform: a thin forward to kernel32.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "serial/comm_platform.h"

namespace orva {

namespace {

// Holds an SRW lock, exclusively or shared, for the guard's lifetime.
class SrwLockGuard {
  public:
    SrwLockGuard(SRWLOCK* lock, bool exclusive) : m_lock(lock), m_exclusive(exclusive) {
        if (m_exclusive) {
            AcquireSRWLockExclusive(m_lock);
        } else {
            AcquireSRWLockShared(m_lock);
        }
    }
    ~SrwLockGuard() {
        if (m_exclusive) {
            ReleaseSRWLockExclusive(m_lock);
        } else {
            ReleaseSRWLockShared(m_lock);
        }
    }
    SrwLockGuard(const SrwLockGuard&) = delete;
    SrwLockGuard& operator=(const SrwLockGuard&) = delete;

  private:
    SRWLOCK* m_lock;
    bool m_exclusive;
};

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
        std::string device = name + 4;  // "COMn", short enough never to allocate
        const HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        SrwLockGuard lock(&m_lock, true);
        if (handle == INVALID_HANDLE_VALUE) {
            m_lastError = OsError{static_cast<long>(error), std::move(device)};
            return handle;
        }
        m_lastError = OsError{};
        try {
            m_devices[handle] = std::move(device);
        } catch (...) {
            // Without memory for its name the port still opens; its failures name no port.
        }
        return handle;
    }

    bool ApplySettings(HANDLE port, const CommSettings& settings) override {
        DCB dcb;
        std::memcpy(&dcb, settings.record, sizeof dcb);
        return SetCommState(port, &dcb) != FALSE || FailOn(port);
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
        if (!ok) return FailOn(port);
        // A read that ends with nothing is a silent line or a vanished device:
        // ReadFile may report both alike (wine does, at every time-out once the
        // device side of its port has gone). The port's status tells them
        // apart: ClearCommError fails only for a device that is gone.
        if (n == 0 && count != 0) {
            DWORD errors = 0;
            COMSTAT status;
            if (!ClearCommError(port, &errors, &status)) return FailOn(port);
        }
        return true;
    }

    bool Write(HANDLE port, const void* bytes, std::uint32_t count,
               std::uint32_t* written) override {
        DWORD n = 0;
        const BOOL ok = WriteFile(port, bytes, count, &n, nullptr);
        *written = n;
        return ok != FALSE || FailOn(port);
    }

    void Close(HANDLE port) override {
        {
            SrwLockGuard lock(&m_lock, true);
            m_devices.erase(port);
        }
        CloseHandle(port);
    }

    void SleepMs(std::uint32_t ms) override { Sleep(ms); }

    std::int64_t MonotonicMs() override { return static_cast<std::int64_t>(GetTickCount64()); }

    OsError LastOsError() const override {
        SrwLockGuard lock(&m_lock, false);
        return m_lastError;
    }

  private:
    // Keeps GetLastError() as the reason of a failure on an open port; returns false, the
    // failed call's result.
    bool FailOn(HANDLE port) {
        const DWORD error = GetLastError();
        SrwLockGuard lock(&m_lock, true);
        const auto device = m_devices.find(port);
        m_lastError.code = static_cast<long>(error);
        m_lastError.device = device != m_devices.end() ? device->second : std::string();
        return false;
    }

    // Guards the last reason and the port names of the open handles: one platform serves every
    // control of the process.
    mutable SRWLOCK m_lock = SRWLOCK_INIT;
    OsError m_lastError;
    std::map<HANDLE, std::string> m_devices;
};

}  // namespace

std::string OsErrorText(long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string utf8;
    if (length > 0 && text != nullptr) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                             nullptr, nullptr);
        if (size > 0) {
            utf8.resize(static_cast<std::size_t>(size));
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &utf8[0], size, nullptr,
                                nullptr);
        }
    }
    if (text != nullptr) LocalFree(text);
    // The system's texts end in a full stop and a line end.
    while (!utf8.empty() && (utf8.back() == '\r' || utf8.back() == '\n' || utf8.back() == ' ' ||
                             utf8.back() == '.')) {
        utf8.pop_back();
    }
    return utf8.empty() ? "error " + std::to_string(code) : utf8;
}

CommPlatform& SystemCommPlatform() {
    static Win32CommPlatform platform;
    return platform;
}

}  // namespace orva
