// SPDX-License-Identifier: MIT
// Runs a program as a user without administrator rights runs it: with this process's token
// restricted so that the Administrators group counts for denying access only, and without
// its privileges. The installer tests start setup and the uninstaller through it.
//
//   orva-run-limited.exe PROGRAM [ARGUMENTS...]
//
// Prints the program's exit code in full ("exit code 740"; wine hands on only its low 8 bits)
// and exits with it, or prints why it could not start the program and exits with 125.
#include <windows.h>

#include <cstdio>

namespace {

constexpr int kCouldNotStart = 125;

// Closes a kernel handle when it goes out of scope.
class Handle {
  public:
    Handle() = default;
    ~Handle() {
        if (m_handle != nullptr) CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE* out() { return &m_handle; }
    HANDLE get() const { return m_handle; }

  private:
    HANDLE m_handle = nullptr;
};

int CouldNotStart(const char* what) {
    std::fprintf(stderr, "orva-run-limited: %s failed (error %lu)\n", what, GetLastError());
    return kCouldNotStart;
}

// The command line after this program's own name, as the program to run gets it.
wchar_t* ArgumentsAfterOwnName(wchar_t* line) {
    bool quoted = false;
    for (; *line != L'\0'; ++line) {
        if (*line == L'"') quoted = !quoted;
        if (*line == L' ' && !quoted) break;
    }
    while (*line == L' ') ++line;
    return line;
}

}  // namespace

int wmain(int argc, wchar_t**) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orva-run-limited.exe PROGRAM [ARGUMENTS...]\n");
        return kCouldNotStart;
    }
    Handle own;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, own.out()))
        return CouldNotStart("OpenProcessToken");

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators))
        return CouldNotStart("AllocateAndInitializeSid");
    SID_AND_ATTRIBUTES denyOnly = {administrators, 0};
    Handle limited;
    const BOOL restricted = CreateRestrictedToken(own.get(), DISABLE_MAX_PRIVILEGE, 1, &denyOnly, 0,
                                                  nullptr, 0, nullptr, limited.out());
    FreeSid(administrators);
    if (!restricted) return CouldNotStart("CreateRestrictedToken");

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessAsUserW(limited.get(), nullptr, ArgumentsAfterOwnName(GetCommandLineW()),
                              nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return CouldNotStart("CreateProcessAsUserW");
    Handle thread;
    *thread.out() = process.hThread;
    Handle child;
    *child.out() = process.hProcess;
    WaitForSingleObject(child.get(), INFINITE);
    DWORD exitCode = kCouldNotStart;
    if (!GetExitCodeProcess(child.get(), &exitCode)) return CouldNotStart("GetExitCodeProcess");
    std::printf("exit code %lu\n", exitCode);
    return static_cast<int>(exitCode);
}
