// SPDX-License-Identifier: MIT
// The few threads of the tool: the status line's ticker and the parallel questions of scan.
// The Windows toolchain's standard library has no threads, so each platform supplies these;
// their mutex is the platform seam's (serial/mutex.h).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "serial/mutex.h"

namespace orva::cli {

// Lets the tool's timed waits (the pauses and time-outs of the transactions) end close to their
// deadlines: on Linux a timer slack of 1 µs instead of the default 50 µs. Called first in
// main, so that every thread started later has it too.
void UseFineTimerSlack();

// A flag that one thread raises and another waits for, with a time limit.
class StopFlag {
  public:
    StopFlag();
    ~StopFlag();
    StopFlag(const StopFlag&) = delete;
    StopFlag& operator=(const StopFlag&) = delete;
    void Raise();
    // True once the flag is raised; waits at most `limit` for it.
    bool WaitFor(std::chrono::milliseconds limit);

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Runs `work` on a thread of its own. Join (or the destructor) waits until it has returned.
class Worker {
  public:
    explicit Worker(std::function<void()> work);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    // False when the system gave no thread: then `work` has not run and never will.
    bool Started() const;
    void Join();

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace orva::cli
