// SPDX-License-Identifier: MIT
// Mutual exclusion between threads, for what several controls of a process, or the threads of
// a tool, share. The standard library of the Windows build has no mutex, so the platform gives
// one (mutex_linux.cpp, mutex_win32.cpp).
#pragma once

#include <memory>

namespace orva {

class Mutex {
  public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void Lock();
    void Unlock();

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Holds a Mutex for its lifetime.
class MutexLock {
  public:
    explicit MutexLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~MutexLock() { m_mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

  private:
    Mutex& m_mutex;
};

}  // namespace orva
