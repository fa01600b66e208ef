// SPDX-License-Identifier: MIT
#include <cstdlib>

#include "serial/comm_platform.h"
#include "serial/trace_io.h"

namespace orva {

namespace {

// Appends trace text straight through a Windows handle and finds the trace setting in the
// environment or the registry. Open yields an object that closes its handle on destruction, while
// StandardError borrows the process's handle and leaves it open. The failing calls put the text of
// GetLastError in `reason`, which must not be null.
class HandleFile : public AppendFile {
  public:
    HandleFile(HANDLE handle, bool owned) : m_handle(handle), m_owned(owned) {}
    ~HandleFile() override {
        if (m_owned) CloseHandle(m_handle);
    }
    HandleFile(const HandleFile&) = delete;
    HandleFile& operator=(const HandleFile&) = delete;

    bool Append(const std::string& text, std::string* reason) override {
        // A handle opened with FILE_APPEND_DATA only: every WriteFile goes whole to the end of
        // the file, also while other processes append to it.
        DWORD written = 0;
        if (WriteFile(m_handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size()) {
            return true;
        }
        *reason = written == 0 ? OsErrorText(static_cast<long>(GetLastError()))
                               : "the line was written only in part";
        return false;
    }

    std::uint64_t Size() override {
        LARGE_INTEGER size{};
        // The type is tested first because a console or pipe has no file size.
        if (GetFileType(m_handle) != FILE_TYPE_DISK || !GetFileSizeEx(m_handle, &size)) return 0;
        return static_cast<std::uint64_t>(size.QuadPart);
    }

  private:
    HANDLE m_handle;
    bool m_owned;
};

// The value Trace of Software\ORVA RFID under `root`, in the 64-bit view of the registry so
// that both widths of the control read the same setting.
std::string TraceValue(HKEY root) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, "Software\\ORVA RFID", 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        return "";
    }
    char value[1024] = {};
    DWORD type = 0;
    // One byte is held back for the terminator, since registry strings may be stored without one.
    DWORD size = sizeof value - 1;
    const LONG status =
        RegQueryValueExA(key, "Trace", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    // Closed before the status is examined, so that both returns below leave no key open.
    RegCloseKey(key);
    // A value of more than 1023 bytes fails the query and counts as no setting, as does a value
    // that is not a string. REG_EXPAND_SZ text is used with its variables unexpanded.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return "";
    value[size < sizeof value ? size : sizeof value - 1] = '\0';
    return value;
}

}  // namespace

std::unique_ptr<AppendFile> AppendFile::Open(const std::string& path, std::string* reason) {
    // Sharing for delete lets RotateFile rename the file while this or another process has it
    // open. Sharing for write admits the other appenders.
    const HANDLE handle = CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *reason = OsErrorText(static_cast<long>(GetLastError()));
        return nullptr;
    }
    return std::make_unique<HandleFile>(handle, true);
}

std::unique_ptr<AppendFile> AppendFile::StandardError() {
    return std::make_unique<HandleFile>(GetStdHandle(STD_ERROR_HANDLE), false);
}

bool RotateFile(const std::string& path, std::string* reason) {
    if (MoveFileExA(path.c_str(), (path + ".1").c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    *reason = OsErrorText(static_cast<long>(GetLastError()));
    return false;
}

std::int64_t MonotonicMicros() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    // Whole seconds and the remainder are scaled apart, because the full count times 1000000 would
    // overflow 64 bits after about ten days at 10 MHz. At that frequency a count of 25000000 gives
    // 2 * 1000000 + 5000000 * 1000000 / 10000000 = 2500000.
    return static_cast<std::int64_t>(now.QuadPart / frequency.QuadPart * 1000000 +
                                     now.QuadPart % frequency.QuadPart * 1000000 /
                                         frequency.QuadPart);
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

std::string TraceSettingOfSystem() {
    const char* variable = std::getenv("ORVA_RFID_TRACE");
    // A variable set to nothing counts as unset and lets the registry decide.
    if (variable != nullptr && *variable != '\0') return variable;
    const std::string user = TraceValue(HKEY_CURRENT_USER);
    return user.empty() ? TraceValue(HKEY_LOCAL_MACHINE) : user;
}

void ReportTraceProblem(const std::string& text) {
    OutputDebugStringA(("ORVA RFID trace: " + text + "\n").c_str());
}

}  // namespace orva
