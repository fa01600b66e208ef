// SPDX-License-Identifier: MIT
#include <windows.h>

#include "tools/orva-rfid/worker.h"

namespace orva::cli {

// Windows has no timer slack to set.
void UseFineTimerSlack() {}

// A manual-reset event: once raised it stays raised.
struct StopFlag::State {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool up = false;  // when no event could be had
};

StopFlag::StopFlag() : m_state(std::make_unique<State>()) {}

StopFlag::~StopFlag() {
    if (m_state->event != nullptr) CloseHandle(m_state->event);
}

void StopFlag::Raise() {
    if (m_state->event != nullptr) {
        SetEvent(m_state->event);
    } else {
        m_state->up = true;
    }
}

bool StopFlag::WaitFor(std::chrono::milliseconds limit) {
    // Without an event the waiting thread gives up at once, so that it never outlives a stop.
    if (m_state->event == nullptr) return true;
    return WaitForSingleObject(m_state->event, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
}

struct Worker::State {
    std::function<void()> work;
    HANDLE thread = nullptr;
};

namespace {

DWORD WINAPI RunWork(LPVOID parameter) {
    static_cast<std::function<void()>*>(parameter)->operator()();
    return 0;
}

}  // namespace

Worker::Worker(std::function<void()> work) : m_state(std::make_unique<State>()) {
    m_state->work = std::move(work);
    m_state->thread = CreateThread(nullptr, 0, RunWork, &m_state->work, 0, nullptr);
}

Worker::~Worker() { Join(); }

bool Worker::Started() const { return m_state->thread != nullptr; }

void Worker::Join() {
    if (m_state->thread == nullptr) return;
    WaitForSingleObject(m_state->thread, INFINITE);
    CloseHandle(m_state->thread);
    m_state->thread = nullptr;
}

}  // namespace orva::cli
