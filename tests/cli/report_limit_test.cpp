// SPDX-License-Identifier: MIT
// The rate limit of watch's line-noise reports, on a clock of the test's own.
#include "tools/orva-rfid/report_limit.h"

#include <gtest/gtest.h>
#include <string>

namespace orva::cli {
namespace {

using Clock = ReportLimit::Clock;
using std::chrono::milliseconds;

TEST(ReportLimitTest, ShowsAFewOfEachKindASecondAndCountsTheRestInOneSummary) {
    ReportLimit limit;
    const Clock::time_point start{};
    long shown = 0;
    std::string summary;
    int summaries = 0;
    // Two kinds, each every millisecond for 10.5 s.
    for (int ms = 0; ms < 10500; ++ms) {
        const Clock::time_point now = start + milliseconds(ms);
        for (int kind : {3, 13}) shown += limit.Admit(kind, now) ? 1 : 0;
        const std::string due = limit.Summary(now);
        if (!due.empty()) {
            summary = due;
            ++summaries;
        }
    }
    // Each kind: kPerSecond in each of the 11 seconds begun.
    EXPECT_EQ(shown, 2 * ReportLimit::kPerSecond * 11);
    EXPECT_EQ(summaries, 1);
    // Due 10 s after the first one held back (2 ms): per kind 998 in each of the first 10
    // seconds and the one at 10002 ms.
    EXPECT_EQ(summary, "19,962 more line-noise reports in the last 10 s");
    // The rest (10003 to 10499 ms, per kind) when the watch ends: every report is either shown
    // or counted once.
    EXPECT_EQ(limit.Summary(start + milliseconds(10500), true),
              "994 more line-noise reports in the last 1 s");
    EXPECT_EQ(shown + 19962 + 994, 2 * 10500);
    EXPECT_EQ(limit.Summary(start + milliseconds(10500), true), "");
}

TEST(ReportLimitTest, ReportsBelowTheLimitAreAllShownAndNeedNoSummary) {
    ReportLimit limit;
    const Clock::time_point start{};
    for (int s = 0; s < 30; ++s) {
        EXPECT_TRUE(limit.Admit(11, start + std::chrono::seconds(s)));
        EXPECT_TRUE(limit.Admit(11, start + std::chrono::seconds(s) + milliseconds(500)));
    }
    EXPECT_EQ(limit.Summary(start + std::chrono::seconds(40), true), "");
}

TEST(ReportLimitTest, GroupsTheDigitsOfACount) {
    const std::pair<long, const char*> cases[] = {
        {0, "0"}, {1, "1"}, {999, "999"}, {1000, "1,000"}, {1572, "1,572"}, {1234567, "1,234,567"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(GroupedCount(n), text);
}

}  // namespace
}  // namespace orva::cli
