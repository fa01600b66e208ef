// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/report_limit.h"

namespace orva::cli {

// Limits reports with one-second windows per kind and pools the refused ones of all kinds in one
// count, which TakeSummary hands out and clears. A window starts at a report, not on clock
// seconds: after two shown at 0.0 s and 0.5 s, one at 0.9 s is held back and one at 1.0 s opens a
// new window.
bool ReportLimit::Admit(int kind, Clock::time_point now) {
    auto found = m_windows.find(kind);
    if (found == m_windows.end() || now - found->second.start >= std::chrono::seconds(1)) {
        m_windows[kind] = Window{now, 1};
        return true;
    }
    if (found->second.shown < kPerSecond) {
        ++found->second.shown;
        return true;
    }
    if (m_heldBack++ == 0) m_firstHeldBack = now;
    return false;
}

std::optional<ReportLimit::HeldBack> ReportLimit::TakeSummary(Clock::time_point now, bool ending) {
    if (m_heldBack == 0) return std::nullopt;
    const auto period = now - m_firstHeldBack;
    if (!ending && period < kSummaryEvery) return std::nullopt;
    // The seconds the summary covers, rounded up: a held-back report is never "in the last 0 s".
    const auto seconds =
        ending ? std::chrono::ceil<std::chrono::seconds>(period).count() : kSummaryEvery.count();
    HeldBack heldBack;
    heldBack.reports = m_heldBack;
    // Ending 3.2 s after the first held-back report gives 4; ending at that same instant gives 0,
    // raised to 1.
    heldBack.seconds = seconds < 1 ? 1 : static_cast<long>(seconds);
    m_heldBack = 0;
    return heldBack;
}

std::string ReportLimit::Summary(Clock::time_point now, bool ending) {
    const std::optional<HeldBack> heldBack = TakeSummary(now, ending);
    return heldBack ? SummaryText(*heldBack) : std::string();
}

std::string SummaryText(const ReportLimit::HeldBack& heldBack) {
    return GroupedCount(heldBack.reports) + " more line-noise " +
           (heldBack.reports == 1 ? "report" : "reports") + " in the last " +
           std::to_string(heldBack.seconds) + " s";
}

std::string GroupedCount(long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567,
    // then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return n < 0 ? "-" + digits : digits;
}

}  // namespace orva::cli
