// SPDX-License-Identifier: MIT
#include <mutex>

#include "serial/mutex.h"

namespace orva {

// Backs the lock with std::mutex, so a thread must not lock it again while holding it.
struct Mutex::State {
    std::mutex mutex;
};

Mutex::Mutex() : m_state(std::make_unique<State>()) {}
Mutex::~Mutex() = default;
void Mutex::Lock() { m_state->mutex.lock(); }
void Mutex::Unlock() { m_state->mutex.unlock(); }

}  // namespace orva
