// SPDX-License-Identifier: MIT
#include <windows.h>

#include "serial/mutex.h"

namespace orva {

// Backs the lock with a slim reader/writer lock taken only exclusively; it needs no cleanup, and
// its holder must not relock.
struct Mutex::State {
    SRWLOCK lock = SRWLOCK_INIT;
};

Mutex::Mutex() : m_state(std::make_unique<State>()) {}
Mutex::~Mutex() = default;
void Mutex::Lock() { AcquireSRWLockExclusive(&m_state->lock); }
void Mutex::Unlock() { ReleaseSRWLockExclusive(&m_state->lock); }

}  // namespace orva
