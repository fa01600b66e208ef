// SPDX-License-Identifier: MIT
// Ctrl-C (and on Linux SIGTERM) as a request to end a long-running command cleanly: the
// handlers only set a flag. On Linux they are installed without SA_RESTART, and the tool's
// serial platform watches the flag, so that a wait for the reader ends early.
#pragma once

#include <csignal>

namespace orva::cli {

void InstallInterruptHandlers();
bool Interrupted();

// True where the tool's serial platform watches the flag (Linux): an interrupt then ends a wait
// for the reader early. On Windows it is noticed only between transactions.
bool InterruptsEndReaderWaits();

// Linux: the flag that the handlers set, for the serial platform (LinuxCommPlatform) to end
// its waits by once it is set.
const volatile std::sig_atomic_t* InterruptFlag();

}  // namespace orva::cli
