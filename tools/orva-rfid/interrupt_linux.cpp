// SPDX-License-Identifier: MIT
#include <signal.h>

#include <csignal>

#include "tools/orva-rfid/interrupt.h"

namespace orva::cli {

namespace {

// Turns SIGINT and SIGTERM into a flag that stays set once raised. The handler does nothing but
// this store, which is async-signal-safe.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // A blocking call that a signal cuts short can thus fail with EINTR instead of being resumed
    // by the kernel.
    action.sa_flags = 0;  // no SA_RESTART
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return g_interrupted != 0; }

bool InterruptsEndReaderWaits() { return true; }

const volatile std::sig_atomic_t* InterruptFlag() { return &g_interrupted; }

}  // namespace orva::cli
