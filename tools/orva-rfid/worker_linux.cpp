// SPDX-License-Identifier: MIT
#include <condition_variable>
#include <mutex>
#include <sys/prctl.h>
#include <thread>

#include "tools/orva-rfid/worker.h"

namespace orva::cli {

namespace {
constexpr unsigned long kTimerSlackNs = 1000;
}

// The result is ignored: if the call fails, waits merely keep the slack they had.
void UseFineTimerSlack() { prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0); }

struct StopFlag::State {
    std::mutex mutex;
    std::condition_variable raised;
    bool up = false;
};

StopFlag::StopFlag() : m_state(std::make_unique<State>()) {}
StopFlag::~StopFlag() = default;

void StopFlag::Raise() {
    {
        // Setting the flag under the mutex keeps a waiter from missing the notification between
        // testing up and going to sleep.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->up = true;
    }
    m_state->raised.notify_all();
}

bool StopFlag::WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // The predicate covers a flag raised before the wait and spurious wake-ups; after a time-out
    // its value is the result.
    return m_state->raised.wait_for(lock, limit, [this] { return m_state->up; });
}

struct Worker::State {
    std::thread thread;
};

Worker::Worker(std::function<void()> work) : m_state(std::make_unique<State>()) {
    m_state->thread = std::thread(std::move(work));
}

Worker::~Worker() { Join(); }

// A thread that cannot start throws instead.
bool Worker::Started() const { return true; }

void Worker::Join() {
    // The test makes a second Join harmless, as when the destructor follows an explicit one.
    if (m_state->thread.joinable()) m_state->thread.join();
}

}  // namespace orva::cli
