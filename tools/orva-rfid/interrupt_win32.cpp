#include <windows.h>

#include <atomic>

#include "tools/orva-rfid/interrupt.h"

namespace orva::cli {

namespace {

std::atomic<bool> gInterrupted{false};

// Runs on a thread of its own; the main thread notices the flag between transactions.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    gInterrupted = true;
    return TRUE;
}

}  // namespace

void InstallInterruptHandlers() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool Interrupted() { return gInterrupted; }

bool InterruptsEndReaderWaits() { return false; }

}  // namespace orva::cli
