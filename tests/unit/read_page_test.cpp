// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "serial/timing.h"
#include "tests/unit/control_fixture.h"

namespace orva {

namespace {

// The mixed case matters: a conversion to upper or lower case anywhere between the line and the
// caller's string would change these digits, so comparing with kData shows that they arrive
// untouched.
const std::string kData = "0123456789abcDEF";
const std::string kLine = "G05" + kData;           // page 5, tag type 0
const std::string kOther = "G05FEDCBA9876543210";  // another valid line for page 5

// Each entry gets its own CR LF, so an empty string still gives a line of two bytes. For the same
// reason the counts of unread bytes below are the line's size plus 2.
std::string Lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    return bytes;
}

}  // namespace

// Tests script the reader by setting onWrite on the fake platform: the reply is queued at the
// moment the control writes the page 5 command. The control, the fake and the page string then
// show the three sides of a call: its result, the bytes sent or left unread, and what the caller
// gets.
class ReadPageTest : public ControlTest {
  protected:
    // The reader answers R020505 with these lines, then stays silent.
    void ReplyToRead(const std::vector<std::string>& lines) {
        // The lines are captured by value because the lambda runs later, during the read, when the
        // argument of this helper may be gone. Other writes, such as the single blank, queue
        // nothing.
        m_fake.onWrite = [this, lines](const std::string& w) {
            if (w == "R020505\r\n") m_fake.FeedIn(Lines(lines), 1.0, 0.1);
        };
    }
    // The wake-up and the stop string are the same single blank. Without the demand for three
    // writes, a call that ended right after its wake-up would pass as having sent the stop string.
    bool StopStringSentLast() const {
        return m_fake.writes.size() >= 3 && m_fake.writes.back().bytes == " ";
    }
    // Preset so that a failed read can be seen to leave the caller's string alone; an empty start
    // value could not be told from one that was cleared.
    HostString m_page{"keep"};
};

TEST_F(ReadPageTest, OnceReadsFiveEqualLinesAndHandsOnTheDigitsAsReceived) {
    // Six lines are offered where five are enough. A line is 3 + 16 characters plus CR LF, so 21
    // bytes must still be pending if the read stops at its count.
    ReplyToRead({kLine, kLine, kLine, kLine, kLine, kLine});
    EXPECT_EQ(m_control.ReadPageOnce(1, 5, &m_page), RFID_OK);
    EXPECT_EQ(m_page.Utf8(), kData);
    EXPECT_EQ(m_control.LastError(), RFID_OK);
    ASSERT_EQ(m_fake.writes.size(), 3u);
    EXPECT_EQ(m_fake.writes[0].bytes, " ");
    EXPECT_EQ(m_fake.writes[1].bytes, "R020505\r\n");
    EXPECT_EQ(m_fake.writes[2].bytes, " ");
    EXPECT_EQ(m_fake.sleeps, std::vector<std::uint32_t>{kWakeUpPauseMs});
    EXPECT_EQ(m_fake.Pending(), kLine.size() + 2);  // the sixth line was never read
    EXPECT_FALSE(m_fake.IsOpen());
}

TEST_F(ReadPageTest, OnceFailuresLeaveTheStringAndStillSendTheStopString) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        short expected;
        std::size_t linesLeft;  // of the scripted lines, how many stay unread
    };
    // The unread lines show when each check happens. A differing line ends the read at once: the
    // third of five leaves 2. "N" ends it at the first line and leaves 4. The page number and the
    // format are judged after five equal lines have come in, so "G06" and "n" leave 0.
    const Case cases[] = {
        {"lines differ", {kLine, kLine, kOther, kOther, kOther}, RFID_E_NOTEQUAL, 2},
        {"no tag", {"N", kLine, kLine, kLine, kLine}, RFID_E_NOTAG, 4},
        {"reader failed", {"F"}, RFID_E_COMMAND, 0},
        {"echo of another page",
         {"G06" + kData, "G06" + kData, "G06" + kData, "G06" + kData, "G06" + kData},
         RFID_E_FORMAT,
         0},
        {"empty last line", {kLine, kLine, kLine, kLine, ""}, RFID_E_NOTEQUAL, 0},
        {"lower-case n is no status", {"n", "n", "n", "n", "n"}, RFID_E_FORMAT, 0},
        {"silent reader", {}, RFID_E_READ, 0},
        {"overlong line", {std::string(256, 'G')}, RFID_E_BUFFER, 0},
    };
    for (const Case& c : cases) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        platform.onWrite = [&platform, &c](const std::string& w) {
            if (w == "R020505\r\n") platform.FeedIn(Lines(c.lines), 1.0, 0.1);
        };
        HostString s("keep");
        EXPECT_EQ(ctl.ReadPageOnce(1, 5, &s), c.expected) << c.what;
        EXPECT_EQ(ctl.LastError(), c.expected) << c.what;
        EXPECT_EQ(s.Utf8(), "keep") << c.what;
        EXPECT_EQ(platform.writes.back().bytes, " ") << c.what;
        EXPECT_EQ(platform.writes.size(), 3u) << c.what;
        EXPECT_FALSE(platform.IsOpen()) << c.what;
        // An overflow stops inside a line, so the bytes left are not a whole number of lines and
        // linesLeft cannot express them. The std::string makes this a comparison of text; two
        // plain pointers would be compared by address.
        if (c.what != std::string("overlong line")) {
            std::string rest;
            // The unread lines are the last linesLeft entries. With 5 lines and 2 left, the loop
            // starts at index 3.
            for (std::size_t i = c.lines.size() - c.linesLeft; i < c.lines.size(); ++i)
                rest += c.lines[i] + "\r\n";
            EXPECT_EQ(platform.Pending(), rest.size()) << c.what;
        }
    }
}

TEST_F(ReadPageTest, EmptyLineIsCountedAndTheLineAfterItIsNotCompared) {
    m_control.SetReadCount(3);
    ReplyToRead({kOther, "", kLine});
    EXPECT_EQ(m_control.ReadPageOnce(1, 5, &m_page), RFID_E_NOTEQUAL);  // "" differs from kOther

    FakeCommPlatform platform;
    CORVA_RFIDCtrl ctl(platform);
    // With a count of 2 the empty line uses up the first read and kLine the second. Nothing is
    // compared after an empty line, so kLine is accepted although no other line confirms it.
    ctl.SetReadCount(2);
    platform.onWrite = [&platform](const std::string& w) {
        if (w == "R020505\r\n") platform.FeedIn(Lines({"", kLine}), 1.0);
    };
    HostString s;
    EXPECT_EQ(ctl.ReadPageOnce(1, 5, &s), RFID_OK);
    EXPECT_EQ(s.Utf8(), kData);
}

TEST_F(ReadPageTest, InvalidPageSendsNothingAndEndsAContinuousReading) {
    ASSERT_EQ(m_control.InitReader(1, 5, TRUE, 0), RFID_OK);
    // InitReader has written to the reader itself; its writes are dropped here so that the check
    // for no writes covers ReadPageOnce alone.
    m_fake.writes.clear();
    m_control.SetTagType(1);
    EXPECT_EQ(m_control.ReadPageOnce(1, 16, &m_page), RFID_E_PAGE);
    EXPECT_TRUE(m_fake.writes.empty());
    // The one open is that of InitReader, so the page is refused before a port is opened for the
    // new call. The port held for the continuous reading is closed all the same, which is why the
    // ReadPage below finds no handle.
    EXPECT_EQ(m_fake.opens, 1);
    EXPECT_FALSE(m_fake.IsOpen());
    EXPECT_EQ(m_page.Utf8(), "keep");
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_NOHANDLE);
}

TEST_F(ReadPageTest, ReadCountBelowOneReadsExactlyOneLine) {
    for (short count : {short(0), short(-3), short(1)}) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        ctl.SetReadCount(count);
        platform.onWrite = [&platform](const std::string& w) {
            if (w == "R020505\r\n") platform.FeedIn(Lines({kLine, kOther}), 1.0);
        };
        HostString s;
        EXPECT_EQ(ctl.ReadPageOnce(1, 5, &s), RFID_OK) << count;
        // kOther would cause RFID_E_NOTEQUAL if it were read. Its 19 characters and CR LF must
        // still be pending, for counts 0 and -3 just as for 1.
        EXPECT_EQ(platform.Pending(), kOther.size() + 2) << count;
    }
}

TEST_F(ReadPageTest, StepsBeforeTheCommandEndTheCallWithoutAStopString) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; what a case
        // needs must be reached through the platform argument.
        void (*arrange)(FakeCommPlatform&);
        short expected;
    };
    const Case cases[] = {
        {"port missing", [](FakeCommPlatform& f) { f.failOpen = true; }, RFID_E_PORTOPEN},
        {"settings rejected", [](FakeCommPlatform& f) { f.failBuildSettings = true; },
         RFID_E_PORTPARAMS},
        {"wake-up not written", [](FakeCommPlatform& f) { f.failWrites = true; }, RFID_E_WRITE},
        {"drain regime refused", [](FakeCommPlatform& f) { f.failSetTimeoutsCall = 2; },
         RFID_E_PORTPARAMS},
    };
    for (const Case& c : cases) {
        FakeCommPlatform platform;
        c.arrange(platform);
        CORVA_RFIDCtrl ctl(platform);
        HostString s("keep");
        EXPECT_EQ(ctl.ReadPageWait(1, 5, &s, 0), c.expected) << c.what;
        EXPECT_EQ(s.Utf8(), "keep");
        // The drain follows the wake-up, so that case may have written one blank. A second write
        // would be the command or a stop string, and neither may go out before the port is ready.
        // Call 2 of the time-out setter is the drain's, since call 1 belongs to opening the port.
        EXPECT_LE(platform.writes.size(), 1u) << c.what;
        EXPECT_FALSE(platform.IsOpen()) << c.what;
    }
}

// Unlike ReadPageOnce, the waiting read goes on after "N", and that line still counts. One "N" and
// four data lines make five, so the fifth data line stays unread.
TEST_F(ReadPageTest, WaitCountsLinesOfFailedAttemptsTowardTheReadCount) {
    ReplyToRead({"N", kLine, kLine, kLine, kLine, kLine});
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &m_page, 0), RFID_OK);
    EXPECT_EQ(m_page.Utf8(), kData);
    EXPECT_EQ(m_fake.Pending(), kLine.size() + 2);  // done after the fourth data line
}

// Five "N" lines have already used up the read count of five, so the first data line is enough.
// kOther, which would not compare equal, is left in the input.
TEST_F(ReadPageTest, WaitAcceptsASingleLineOnceTheCountIsReached) {
    ReplyToRead({"N", "N", "N", "N", "N", kLine, kOther});
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &m_page, 0), RFID_OK);
    EXPECT_EQ(m_page.Utf8(), kData);
    EXPECT_EQ(m_fake.Pending(), kOther.size() + 2);
}

// Five equal lines are a good read, yet the negative limit turns the outcome into a time-out and
// the data is not handed on. Zero behaves differently: the other tests use it to wait without
// running into a limit.
TEST_F(ReadPageTest, WaitWithNegativeLimitMakesOneAttemptAndTimesOut) {
    ReplyToRead({kLine, kLine, kLine, kLine, kLine});
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &m_page, -1), RFID_E_TIMEOUT);
    EXPECT_EQ(m_page.Utf8(), "keep");
    EXPECT_TRUE(StopStringSentLast());
}

TEST_F(ReadPageTest, WaitTimesOutOnlyBetweenAttemptsAfterTheLimit) {
    AnswerWith("R020505\r\n", "N", 2000, 5.0);
    double commandAt = 0;
    auto reader = m_fake.onWrite;
    // The handler installed by AnswerWith was copied first, because this assignment replaces it.
    // The wrapper notes the time of the command and then lets the copy answer, so the limit is
    // measured from the command and not from the wake-up before it.
    m_fake.onWrite = [&](const std::string& w) {
        if (w == "R020505\r\n") commandAt = m_fake.NowMs();
        reader(w);
    };
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &m_page, 3), RFID_E_TIMEOUT);
    const double elapsed = m_fake.NowMs() - commandAt;
    EXPECT_GE(elapsed, 3000.0);
    EXPECT_LT(elapsed, 3000.0 + 10.0);  // at most one more line of "N"
    EXPECT_EQ(m_page.Utf8(), "keep");
    EXPECT_TRUE(StopStringSentLast());
}

TEST_F(ReadPageTest, WaitWithOneSecondIsNotCutShortByACalendarSecond) {
    AnswerWith("R020505\r\n", kLine, 50, 5.0);
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &m_page, 1), RFID_OK);
    EXPECT_EQ(m_page.Utf8(), kData);
}

TEST_F(ReadPageTest, WaitWhoseSuccessfulAttemptEndsAfterTheLimitTimesOut) {
    // Silence, then a tag whose lines come 140 ms apart: the fifth line, and
    // with it the successful attempt, ends 1060 ms after the command.
    for (short limit : {short(1), short(2)}) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        platform.onWrite = [&platform](const std::string& w) {
            if (w == "R020505\r\n") {
                // The fifth line comes at 500 + 4 * 140 = 1060 ms, past a limit of 1 s but inside
                // 2 s. The 140 ms gap stays below the 150 ms read time-out, so a started attempt
                // is not broken off. Attempts that fail in the opening silence add nothing to the
                // read count, or fewer than five lines would do.
                for (int i = 0; i < 8; ++i) platform.FeedIn(kLine + "\r\n", 500.0 + i * 140.0);
            }
        };
        HostString s("keep");
        const short expected = limit == 1 ? RFID_E_TIMEOUT : RFID_OK;
        EXPECT_EQ(ctl.ReadPageWait(1, 5, &s, limit), expected) << limit;
        EXPECT_EQ(s.Utf8(), limit == 1 ? "keep" : kData) << limit;
    }
}

// The "N" lines run from 1 ms to 1996 ms and the tag's lines start at 2005 ms, so the line is
// never silent long enough for a read time-out. A limit of 0 must not end the wait during those
// two seconds.
TEST_F(ReadPageTest, WaitRepeatsAttemptsUntilATagArrives) {
    m_fake.onWrite = [this](const std::string& w) {
        if (w == "R020505\r\n") {
            m_fake.StreamLines("N", 400, 1.0, 5.0);  // two seconds without a tag
            m_fake.StreamLines(kLine, 20, 2005.0, 5.0);
        }
    };
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &m_page, 0), RFID_OK);
    EXPECT_EQ(m_page.Utf8(), kData);
}

// The three "N" lines end at 11 ms and the device goes at 30 ms. With a limit of 0 no time-out
// would end the wait, so a lost port has to end it; treated as an ordinary failed read, it would
// be retried for ever.
TEST_F(ReadPageTest, WaitEndsAtOnceWhenTheDeviceVanishes) {
    m_fake.onWrite = [this](const std::string& w) {
        if (w == "R020505\r\n") {
            m_fake.StreamLines("N", 3, 1.0, 5.0);
            m_fake.hangUpAtUs = m_fake.NowUs() + 30000;
        }
    };
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &m_page, 0), RFID_E_READ);
    EXPECT_EQ(m_page.Utf8(), "keep");
    EXPECT_FALSE(m_fake.IsOpen());
}

// The other tests start from a string that has a value; here the target has none yet, and the read
// must still be able to fill it.
TEST_F(ReadPageTest, SuccessReplacesANullString) {
    ReplyToRead({kLine, kLine, kLine, kLine, kLine});
    HostString empty;
    EXPECT_EQ(m_control.ReadPageOnce(1, 5, &empty), RFID_OK);
    EXPECT_EQ(empty.Utf8(), kData);
}

}  // namespace orva
