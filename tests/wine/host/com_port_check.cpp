// SPDX-License-Identifier: MIT
// Checks the harness's serial link: opens the COM port named on the command line (default
// COM1), asks the reader for its version line and prints it. Exit code 0 when a line starting
// with "V" came back.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const char* port = argc > 1 ? argv[1] : "COM1";
    HANDLE h =
        CreateFileA(port, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::printf("FAIL: CreateFileA(%s) failed with error %lu\n", port, GetLastError());
        return 1;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = 500;
    if (!BuildCommDCBA("9600,n,8,1", &dcb) || !SetCommState(h, &dcb) ||
        !SetCommTimeouts(h, &timeouts)) {
        std::printf("FAIL: configuring %s failed with error %lu\n", port, GetLastError());
        CloseHandle(h);
        return 1;
    }
    DWORD written = 0;
    WriteFile(h, "V\r\n", 3, &written, nullptr);
    std::string line;
    char c;
    DWORD got = 0;
    while (line.size() < 64 && ReadFile(h, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
        if (c != '\r') line += c;
    }
    CloseHandle(h);
    std::printf("%s answered \"%s\"\n", port, line.c_str());
    const bool ok = !line.empty() && line[0] == 'V';
    if (!ok) std::printf("FAIL: no version line from the reader on %s\n", port);
    std::printf("com1 check done\n");
    return ok ? 0 : 1;
}
