// SPDX-License-Identifier: MIT
// The rate limit of watch's reports: a reader that floods line noise must not flood the log
// that standard error goes to. Each kind of report (the control's result code) is shown at most
// kPerSecond times a second; the ones held back are counted, and one summary line a period says
// how many there were ("1,572 more line-noise reports in the last 10 s").
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace orva::cli {

class ReportLimit {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kPerSecond = 2;
    static constexpr std::chrono::seconds kSummaryEvery{10};

    // Whether a report of `kind` at `now` is shown; one that is not is counted for the summary.
    bool Admit(int kind, Clock::time_point now);
    // The reports held back that a summary counts: how many, in how many seconds.
    struct HeldBack {
        long reports = 0;
        long seconds = 0;
    };
    // The summary that is due at `now`, or nothing: kSummaryEvery after the first report held
    // back since the last summary. `ending` gives the summary of whatever is held back at once.
    std::optional<HeldBack> TakeSummary(Clock::time_point now, bool ending = false);
    // The same as its line: "1,572 more line-noise reports in the last 10 s", or empty.
    std::string Summary(Clock::time_point now, bool ending = false);

  private:
    struct Window {
        Clock::time_point start;
        int shown = 0;
    };
    std::map<int, Window> m_windows;
    long m_heldBack = 0;
    Clock::time_point m_firstHeldBack;
};

// The line of a summary.
std::string SummaryText(const ReportLimit::HeldBack& heldBack);

// A count with a comma between each group of three digits: 1,572.
std::string GroupedCount(long n);

}  // namespace orva::cli
