// SPDX-License-Identifier: MIT
// A scripted serial platform with a virtual clock, for unit tests: reply
// bytes arrive at scripted times, every write is recorded, sleeps and read
// time-outs advance the clock instead of waiting, and each platform call can
// be made to fail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "serial/comm_platform.h"

namespace orva {

class FakeCommPlatform : public CommPlatform {
  public:
    struct Write {
        std::int64_t atUs;
        std::string bytes;
    };

    // --- Script --------------------------------------------------------
    // Bytes that arrive one after another from atMs on, gapMs apart.
    void Feed(const std::string& bytes, double atMs, double gapMs = 0.0);
    // Bytes that arrive afterMs from now.
    void FeedIn(const std::string& bytes, double afterMs = 0.0, double gapMs = 0.0);
    // The same line with CR LF, count times, the first afterMs from now and
    // each next one intervalMs later.
    void StreamLines(const std::string& line, int count, double afterMs = 1.0,
                     double intervalMs = 5.0);
    // Drops every byte not yet read (the reader stops its stream).
    void ClearInput();
    // Called after each successful write with the bytes written; a test's
    // reader model answers commands here.
    std::function<void(const std::string&)> onWrite;

    // --- Failures --------------------------------------------------------
    bool failBuildSettings = false;
    bool failOpen = false;  // device missing or in use
    bool failApplySettings = false;
    int failSetTimeoutsCall = 0;  // the n-th SetTimeouts call fails (1-based; 0: none)
    bool failWrites = false;
    std::int64_t hangUpAtUs = -1;  // reads fail from this time on, once the queue before it is read

    // --- Observation -----------------------------------------------------
    std::vector<Write> writes;
    std::string Written() const;  // all bytes written, concatenated
    std::vector<std::string> settingsTexts;
    std::vector<CommTimeouts> timeoutsSet;
    std::vector<std::uint32_t> sleeps;
    int opens = 0;
    int closes = 0;
    short lastPort = 0;
    bool IsOpen() const { return m_open; }
    std::size_t Pending() const { return m_input.size(); }

    // --- Clock -----------------------------------------------------------
    std::int64_t NowUs() const { return m_nowUs; }
    double NowMs() const { return static_cast<double>(m_nowUs) / 1000.0; }
    void Advance(double ms) { m_nowUs += static_cast<std::int64_t>(ms * 1000.0); }

    // --- CommPlatform ------------------------------------------------------
    bool BuildSettings(const char* text, CommSettings* settings) override;
    HANDLE Open(short port) override;
    bool ApplySettings(HANDLE port, const CommSettings& settings) override;
    bool SetTimeouts(HANDLE port, const CommTimeouts& timeouts) override;
    bool Read(HANDLE port, void* buffer, std::uint32_t count, std::uint32_t* got) override;
    bool Write(HANDLE port, const void* bytes, std::uint32_t count,
               std::uint32_t* written) override;
    void Close(HANDLE port) override;
    void SleepMs(std::uint32_t ms) override;
    std::int64_t MonotonicMs() override { return m_nowUs / 1000; }

    static HANDLE FakeHandle() {
        return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x5A));
    }

  private:
    bool Valid(HANDLE port) const { return m_open && port == FakeHandle(); }

    std::int64_t m_nowUs = 1000000;  // not zero: a clock that starts at 0 hides mistakes
    std::multimap<std::int64_t, unsigned char> m_input;
    CommTimeouts m_timeouts{};
    int m_setTimeoutsCalls = 0;
    bool m_open = false;
};

}  // namespace orva
