// SPDX-License-Identifier: MIT
#include "tests/support/comm_fake.h"

#include <cstring>

namespace orva {

// Plays a serial device from a queue of bytes keyed by arrival time in microseconds, against a
// virtual clock. Feed fills the queue, Read takes the earliest byte and moves the clock to its
// arrival, and SleepMs moves that same clock, so scripted replies and the control's pauses share
// one time line. Read, Write, ApplySettings and SetTimeouts need the handle from Open and fail
// again after Close.
void FakeCommPlatform::Feed(const std::string& bytes, double atMs, double gapMs) {
    double t = atMs;
    for (unsigned char b : bytes) {
        // Equal keys keep their insertion order in a multimap, so bytes fed with a gap of 0 still
        // come out in sequence.
        m_input.emplace(static_cast<std::int64_t>(t * 1000.0), b);
        t += gapMs;
    }
}

void FakeCommPlatform::FeedIn(const std::string& bytes, double afterMs, double gapMs) {
    Feed(bytes, NowMs() + afterMs, gapMs);
}

void FakeCommPlatform::StreamLines(const std::string& line, int count, double afterMs,
                                   double intervalMs) {
    for (int i = 0; i < count; ++i) FeedIn(line + "\r\n", afterMs + i * intervalMs);
}

void FakeCommPlatform::ClearInput() { m_input.clear(); }

std::string FakeCommPlatform::Written() const {
    std::string all;
    for (const auto& w : writes) all += w.bytes;
    return all;
}

bool FakeCommPlatform::BuildSettings(const char* text, CommSettings* settings) {
    settingsTexts.emplace_back(text);
    if (failBuildSettings) return false;
    std::memset(settings->record, 0x11, sizeof settings->record);
    return true;
}

HANDLE FakeCommPlatform::Open(short port) {
    lastPort = port;
    if (failOpen || m_open) return INVALID_HANDLE_VALUE;  // exclusive, like a comm port
    ++opens;
    m_open = true;
    return FakeHandle();
}

bool FakeCommPlatform::ApplySettings(HANDLE port, const CommSettings&) {
    return Valid(port) && !failApplySettings;
}

bool FakeCommPlatform::SetTimeouts(HANDLE port, const CommTimeouts& timeouts) {
    // Counted before the checks, so a call on an invalid port also uses up a number for
    // failSetTimeoutsCall.
    ++m_setTimeoutsCalls;
    if (!Valid(port) || m_setTimeoutsCalls == failSetTimeoutsCall) return false;
    m_timeouts = timeouts;
    timeoutsSet.push_back(timeouts);
    return true;
}

bool FakeCommPlatform::Read(HANDLE port, void* buffer, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    if (!Valid(port) || count == 0) return Valid(port);
    const std::int64_t waitUs =
        static_cast<std::int64_t>(m_timeouts.ReadTotalTimeoutConstant) * 1000;
    auto next = m_input.begin();
    const bool hungUp = hangUpAtUs >= 0;
    // One byte per call, whatever count asks for. At 1,000,000 us with a 50 ms time-out, a byte
    // due at 1,050,000 is still taken.
    if (next != m_input.end() && (!hungUp || next->first < hangUpAtUs) &&
        next->first <= m_nowUs + waitUs) {
        if (next->first > m_nowUs) m_nowUs = next->first;
        static_cast<unsigned char*>(buffer)[0] = next->second;
        m_input.erase(next);
        *got = 1;
        return true;
    }
    // Reached when no byte before the hang-up is due within the wait.
    if (hungUp && hangUpAtUs <= m_nowUs + waitUs) {
        if (hangUpAtUs > m_nowUs) m_nowUs = hangUpAtUs;
        return false;
    }
    m_nowUs += waitUs;
    return true;
}

bool FakeCommPlatform::Write(HANDLE port, const void* bytes, std::uint32_t count,
                             std::uint32_t* written) {
    *written = 0;
    if (!Valid(port) || failWrites) return false;
    writes.push_back({m_nowUs, std::string(static_cast<const char*>(bytes), count)});
    *written = count;
    // Runs after the write is recorded, so a reply fed here is timed from this write.
    if (onWrite) onWrite(writes.back().bytes);
    return true;
}

void FakeCommPlatform::Close(HANDLE port) {
    if (Valid(port)) {
        m_open = false;
        ++closes;
    }
}

void FakeCommPlatform::SleepMs(std::uint32_t ms) {
    sleeps.push_back(ms);
    m_nowUs += static_cast<std::int64_t>(ms) * 1000;
}

}  // namespace orva
