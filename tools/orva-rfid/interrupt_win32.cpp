// SPDX-License-Identifier: MIT
#include <windows.h>

#include <atomic>

#include "tools/orva-rfid/interrupt.h"

namespace orva::cli {

namespace {

std::atomic<bool> g_interrupted{false};

// Runs on a thread of its own; the main thread notices the flag between transactions.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    g_interrupted = true;
    return TRUE;
}

}  // namespace

void InstallInterruptHandlers() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool Interrupted() { return g_interrupted; }

bool InterruptsEndReaderWaits() { return false; }

}  // namespace orva::cli
