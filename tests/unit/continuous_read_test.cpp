// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "serial/timing.h"
#include "tests/unit/control_fixture.h"

namespace orva {

namespace {

// Runs the control's continuous reading on the scripted platform: InitReader starts the stream,
// the test queues reader lines, and each ReadPage call takes lines from that queue and gives one
// verdict. With the default read count of five, a delivery needs five equal lines. The last line
// and the delivered data carry over between calls, so the order and number of queued lines decide
// each result.
const std::string kLineA = "G050123456789abcdef";
const std::string kLineB = "G05FEDCBA9876543210";

}  // namespace

class ContinuousReadTest : public ControlTest {
  protected:
    // A failed ASSERT here leaves just this helper, not the calling test.
    void Start(BOOL onlyDifferent, short pause) {
        ASSERT_EQ(m_control.InitReader(1, 5, onlyDifferent, pause), RFID_OK);
    }
    // Queues the lines as one burst, the first byte after 1 ms and the others 0.1 ms apart, so a
    // 21-byte line takes about 2 ms.
    void Lines(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const auto& l : lines) bytes += l + "\r\n";
        m_fake.FeedIn(bytes, 1.0, 0.1);
    }
    // The preset text shows whether a refused read has written to the caller's string.
    HostString m_page{"keep"};
};

// The command holds page 5 twice after R03. The reader's answer comes 20 ms after the blank and
// must be gone before the stream starts, or it would be taken for a data line.
TEST_F(ContinuousReadTest, InitReaderWakesTheReaderAndStartsTheStreamWithoutReading) {
    m_fake.onWrite = [this](const std::string& w) {
        if (w == " ") m_fake.FeedIn("hello\r\n", 20.0);
    };
    Start(TRUE, 0);
    ASSERT_EQ(m_fake.writes.size(), 2u);
    EXPECT_EQ(m_fake.writes[0].bytes, " ");
    EXPECT_EQ(m_fake.writes[1].bytes, "R030505\r\n");
    EXPECT_EQ(m_fake.sleeps, std::vector<std::uint32_t>{kWakeUpPauseMs});
    EXPECT_EQ(m_fake.Pending(), 0u);  // the answer to the wake-up was drained
    EXPECT_TRUE(m_control.HoldsPort());
    m_control.CloseReader();
    EXPECT_FALSE(m_fake.IsOpen());
    EXPECT_EQ(m_fake.writes.size(), 2u);  // no stop string
}

// Page 32 is one past the last page of tag type 0. The call fails, yet the stream for page 5 goes
// on and OnlyDifferent has already changed.
TEST_F(ContinuousReadTest, InvalidPageKeepsARunningReadingButTakesTheNewSettings) {
    Start(TRUE, 0);
    Lines({kLineA, kLineA, kLineA, kLineA, kLineA});
    ASSERT_EQ(m_control.ReadPage(&m_page), RFID_OK);
    EXPECT_EQ(m_control.InitReader(1, 32, FALSE, 0), RFID_E_PAGE);
    EXPECT_TRUE(m_control.HoldsPort());
    EXPECT_FALSE(m_control.OnlyDifferent());
    EXPECT_STREQ(m_control.LastLine(), "");
    // Same page, history cleared: the same data are delivered again.
    Lines({kLineA, kLineA, kLineA, kLineA, kLineA});
    HostString again;
    EXPECT_EQ(m_control.ReadPage(&again), RFID_OK);
    EXPECT_EQ(again.Utf8(), "0123456789abcdef");
}

TEST_F(ContinuousReadTest, ReadPageWithoutAReadingReportsNoHandle) {
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_NOHANDLE);
    Start(TRUE, 0);
    m_control.CloseReader();
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_NOHANDLE);
    EXPECT_EQ(m_page.Utf8(), "keep");
}

// Ten equal lines serve two calls of five. The second finds valid data equal to the delivered data
// and leaves its string alone.
TEST_F(ContinuousReadTest, OnlyDifferentDeliversNewDataOnce) {
    Start(TRUE, 0);
    Lines({kLineA, kLineA, kLineA, kLineA, kLineA, kLineA, kLineA, kLineA, kLineA, kLineA});
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_OK);
    EXPECT_EQ(m_page.Utf8(), "0123456789abcdef");  // lower case as received
    HostString second("keep");
    EXPECT_EQ(m_control.ReadPage(&second), RFID_E_EQUAL);
    EXPECT_EQ(second.Utf8(), "keep");
}

// The first call takes five lines and the second ends at "N". The third ends at the next data
// line, and the fourth compares five more. It reports equal because the "N" did not erase the
// memory of the delivered data.
TEST_F(ContinuousReadTest, ATagPutBackWithTheSameDataIsNotDeliveredAgain) {
    Start(TRUE, 0);
    Lines({kLineA, kLineA, kLineA, kLineA, kLineA, "N", kLineA, kLineA, kLineA, kLineA, kLineA,
           kLineA, kLineA, kLineA, kLineA, kLineA});
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_OK);
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_NOTAG);
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_NOTEQUAL);  // the data line differs from "N"
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_EQUAL);
}

// The first call stops at its third line, the first kLineB, and keeps it as the last line. Five of
// the six kLineB lines are left, just enough for the second call to deliver.
TEST_F(ContinuousReadTest, ADifferingLineEndsTheCallAndIsComparedNextTime) {
    Start(TRUE, 0);
    Lines({kLineA, kLineA, kLineB, kLineB, kLineB, kLineB, kLineB, kLineB});
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_NOTEQUAL);
    EXPECT_EQ(m_control.LastLine(), kLineB);
    EXPECT_EQ(m_fake.Pending(), 5 * (kLineB.size() + 2));
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_OK);
    EXPECT_EQ(m_page.Utf8(), "FEDCBA9876543210");
}

TEST_F(ContinuousReadTest, ReaderFailureAndSilenceAndGarbageAreReported) {
    Start(TRUE, 0);
    Lines({"F"});
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_COMMAND);
    // The queue is empty now, so this read runs into its time-out.
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_READ);
    Lines({std::string(300, 'x')});
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_BUFFER);
    EXPECT_TRUE(m_control.HoldsPort());
    EXPECT_EQ(m_page.Utf8(), "keep");
}

TEST_F(ContinuousReadTest, TheLetterFollowsTheTagTypeAtEachCall) {
    Start(TRUE, 0);
    m_control.SetTagType(1);
    Lines({kLineA, kLineA, kLineA, kLineA, kLineA});
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_E_FORMAT);
}

TEST_F(ContinuousReadTest, ReadCountBelowOneReadsOneLinePerCall) {
    m_control.SetReadCount(0);
    Start(TRUE, 0);
    Lines({kLineA, kLineB});
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_OK);
    EXPECT_EQ(m_fake.Pending(), kLineB.size() + 2);
}

TEST_F(ContinuousReadTest, IntervalModeDeliversAtMostOncePerPause) {
    Start(FALSE, 10);
    // 5000 lines at 5 ms last 25 s, well beyond the 10 s pause, so the loop ends with a delivery
    // before the stream runs dry.
    m_fake.StreamLines(kLineA, 5000, 1.0, 5.0);
    // The first valid read is always delivered.
    EXPECT_EQ(m_control.ReadPage(&m_page), RFID_OK);
    const double delivered = m_fake.NowMs();
    int refused = 0;
    short result = RFID_E_INTERVAL;
    while (result == RFID_E_INTERVAL) {
        HostString s("keep");
        result = m_control.ReadPage(&s);
        if (result == RFID_E_INTERVAL) {
            ++refused;
            EXPECT_EQ(s.Utf8(), "keep");
        }
    }
    EXPECT_EQ(result, RFID_OK);
    EXPECT_GT(refused, 100);
    EXPECT_GE(m_fake.NowMs() - delivered, 10000.0);
    // The pause can run out in the middle of a call. Five lines take about 25 ms, so 30 ms covers
    // one such call.
    EXPECT_LT(m_fake.NowMs() - delivered, 10000.0 + 30.0);
}

// Three calls need 15 of the 20 lines. The data never change, so repeated data are no obstacle in
// this mode.
TEST_F(ContinuousReadTest, IntervalModeWithoutPauseDeliversEveryValidRead) {
    Start(FALSE, 0);
    m_fake.StreamLines(kLineA, 20, 1.0, 5.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_control.ReadPage(&m_page), RFID_OK) << i;
}

}  // namespace orva
