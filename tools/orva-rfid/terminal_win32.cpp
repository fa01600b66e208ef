// SPDX-License-Identifier: MIT
#include <windows.h>

#include <io.h>

#include <cstdlib>

#include "tools/orva-rfid/interrupt.h"
#include "tools/orva-rfid/terminal.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace orva::cli {

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode) != FALSE;
}

// The console's output code page and the standard error console's mode as the tool found
// them; both go back at exit, since the console outlives the tool.
UINT g_savedCodePage = 0;
HANDLE g_statusConsole = INVALID_HANDLE_VALUE;
DWORD g_savedStatusMode = 0;

void RestoreConsole() {
    if (g_savedCodePage != 0) SetConsoleOutputCP(g_savedCodePage);
    if (g_statusConsole != INVALID_HANDLE_VALUE) SetConsoleMode(g_statusConsole, g_savedStatusMode);
}

}  // namespace

void PrepareStandardStreams() {
    // Messages are UTF-8 (the German ones have umlauts); a console shows them as such only with
    // its output code page set to UTF-8. Redirected output gets the bytes unchanged.
    if (IsConsole(HandleOf(1)) || IsConsole(HandleOf(2))) {
        const UINT old = GetConsoleOutputCP();
        if (old != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) g_savedCodePage = old;
    }
    std::atexit(RestoreConsole);
}

bool IsTerminal(int fd) { return IsConsole(HandleOf(fd)); }

bool SupportsStatusLine(FILE* stream) {
    const HANDLE handle = HandleOf(_fileno(stream));
    if (!IsConsole(handle)) return false;
    // The status line is rewritten with terminal escape sequences, which a console obeys only
    // in this mode; a console without it gets no status line.
    DWORD mode = 0;
    GetConsoleMode(handle, &mode);
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
    if (!SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
    if (g_statusConsole == INVALID_HANDLE_VALUE) {
        g_statusConsole = handle;
        g_savedStatusMode = mode;
    }
    return true;
}

struct EchoOff::Saved {
    HANDLE console = INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    bool active = false;
};

EchoOff::EchoOff(int fd) : m_saved(std::make_unique<Saved>()) {
    m_saved->console = HandleOf(fd);
    if (!IsConsole(m_saved->console) || !GetConsoleMode(m_saved->console, &m_saved->mode)) return;
    // Line input stays on: the console still lets the person edit the line, without showing it.
    m_saved->active =
        SetConsoleMode(m_saved->console, m_saved->mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) !=
        FALSE;
}

EchoOff::~EchoOff() {
    if (m_saved->active) SetConsoleMode(m_saved->console, m_saved->mode);
}

InputByte ReadInputByte(int fd, char* c) {
    if (Interrupted()) return InputByte::kInterrupted;
    const HANDLE handle = HandleOf(fd);
    DWORD n = 0;
    if (!IsConsole(handle)) {
        return ReadFile(handle, c, 1, &n, nullptr) && n == 1 ? InputByte::kByte : InputByte::kEnd;
    }
    if (ReadConsoleA(handle, c, 1, &n, nullptr) && n == 1) return InputByte::kByte;
    // Ctrl-C ends the console read; its handler runs on a thread of its own and may not have
    // raised the flag yet.
    for (int i = 0; i < 50 && !Interrupted(); ++i) Sleep(10);
    return Interrupted() ? InputByte::kInterrupted : InputByte::kEnd;
}

}  // namespace orva::cli
