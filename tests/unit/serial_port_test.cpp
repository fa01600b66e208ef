// SPDX-License-Identifier: MIT
#include <cstring>
#include <string>

#include "serial/timing.h"
#include "tests/unit/control_fixture.h"

namespace orva {

class SerialPortTest : public ControlTest {
  protected:
    // A failed ASSERT leaves just this helper, not the test that called it, so the test goes on
    // without a port and its later checks fail as well.
    void Open() { ASSERT_EQ(m_control.OpenPort(1), RFID_OK); }
    short ReadLine(std::uint32_t capacity = CORVA_RFIDCtrl::kLineCapacity) {
        // The filler has no NUL, so text found in the buffer after a call was put there by that
        // call and is not left from an earlier one.
        std::memset(m_line, '#', sizeof m_line);
        return m_control.ReadLine(m_line, capacity);
    }
    char m_line[300];
};

TEST_F(SerialPortTest, OpenPortFormatsTheSettingsAndInstallsTheNormalRegime) {
    Open();
    EXPECT_TRUE(m_control.HoldsPort());
    EXPECT_EQ(m_fake.settingsTexts.back(), "COM1:9600,n,8,1");
    ASSERT_EQ(m_fake.timeoutsSet.size(), 1u);
    const CommTimeouts& t = m_fake.timeoutsSet[0];
    // As in the Windows time-out structure, the maximum in both the interval and the multiplier,
    // with a finite constant, means that a read returns as soon as a byte is there and otherwise
    // waits for the constant. Changing one of the three changes how long a read waits.
    EXPECT_EQ(t.ReadIntervalTimeout, kCommMaxDword);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, kCommMaxDword);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, kReadTimeoutMs);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, kWriteTimeoutPerByteMs);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, kWriteTimeoutMs);
}

// The lowest short gives the longest number, six characters with its sign, and so the longest
// settings text. Just the text is of interest, so the result of OpenPort is not looked at.
TEST_F(SerialPortTest, SettingsTextHoldsEveryPortNumber) {
    m_control.OpenPort(-32768);
    EXPECT_EQ(m_fake.settingsTexts.back(), "COM-32768:9600,n,8,1");
}

// The cases follow the steps of OpenPort: build the settings, open the device, apply the settings,
// set the time-outs. The last two fail with the device already open, so they show that it is
// closed again. Refused settings count as a port that could not be opened, not as wrong
// parameters.
TEST_F(SerialPortTest, EveryFailureOfOpenPortLeavesNoPortOpen) {
    struct Case {
        const char* what;
        void (*arrange)(FakeCommPlatform&);
        short expected;
    };
    const Case cases[] = {
        {"settings text rejected", [](FakeCommPlatform& f) { f.failBuildSettings = true; },
         RFID_E_PORTPARAMS},
        {"device missing or in use", [](FakeCommPlatform& f) { f.failOpen = true; },
         RFID_E_PORTOPEN},
        {"settings refused", [](FakeCommPlatform& f) { f.failApplySettings = true; },
         RFID_E_PORTOPEN},
        {"time-outs refused", [](FakeCommPlatform& f) { f.failSetTimeoutsCall = 1; },
         RFID_E_PORTPARAMS},
    };
    for (const Case& c : cases) {
        FakeCommPlatform platform;
        c.arrange(platform);
        CORVA_RFIDCtrl ctl(platform);
        EXPECT_EQ(ctl.OpenPort(3), c.expected) << c.what;
        EXPECT_FALSE(ctl.HoldsPort()) << c.what;
        EXPECT_FALSE(platform.IsOpen()) << c.what;
    }
}

TEST_F(SerialPortTest, OpenPortWhileHoldingAPortClosesItFirst) {
    Open();
    Open();
    EXPECT_EQ(m_fake.opens, 2);
    EXPECT_EQ(m_fake.closes, 1);
    // A rejected settings text opens nothing and leaves the held port as it is.
    m_fake.failBuildSettings = true;
    // The settings text is built before the held port is given up. That order is what lets this
    // failure keep the old port, so the number of closes stays at 1.
    EXPECT_EQ(m_control.OpenPort(1), RFID_E_PORTPARAMS);
    EXPECT_TRUE(m_control.HoldsPort());
    EXPECT_EQ(m_fake.closes, 1);
}

TEST_F(SerialPortTest, ClosePortIsHarmlessWithoutAPort) {
    m_control.ClosePort();
    Open();
    m_control.ClosePort();
    m_control.ClosePort();
    // Three calls of ClosePort, one before the port is opened and one after it is closed, may
    // reach the platform just once.
    EXPECT_EQ(m_fake.closes, 1);
    EXPECT_FALSE(m_control.HoldsPort());
}

TEST_F(SerialPortTest, OperationsWithoutAPortReportNoHandle) {
    unsigned char b = 0;
    EXPECT_EQ(m_control.WriteBytes("x", 1), RFID_E_NOHANDLE);
    EXPECT_EQ(m_control.SendString("x"), RFID_E_NOHANDLE);
    EXPECT_EQ(m_control.ReadByte(&b), RFID_E_NOHANDLE);
    EXPECT_EQ(ReadLine(), RFID_E_NOHANDLE);
    // The drain reports a missing port with the code it also uses for a refused time-out regime,
    // not with RFID_E_NOHANDLE as the calls above do.
    EXPECT_EQ(m_control.DrainInput(), RFID_E_PORTPARAMS);
    EXPECT_TRUE(m_fake.writes.empty());
}

TEST_F(SerialPortTest, WritesGoOutWholeAndAFailedWriteKeepsThePortOpen) {
    Open();
    EXPECT_EQ(m_control.SendString("R020505\r\n"), RFID_OK);
    // An empty string is a success that adds no byte to what was written.
    EXPECT_EQ(m_control.SendString(""), RFID_OK);
    EXPECT_EQ(m_fake.Written(), "R020505\r\n");
    m_fake.failWrites = true;
    EXPECT_EQ(m_control.SendString("V\r\n"), RFID_E_WRITE);
    EXPECT_TRUE(m_control.HoldsPort());
}

TEST_F(SerialPortTest, ReadLineFraming) {
    struct Case {
        std::string bytes;
        std::uint32_t capacity;
        short expected;
        std::string line;
    };
    const std::string thirteen = "ABCDEFGHIJKLM";
    // A LF ends the line when a CR stands before it; a lone CR or LF is data. One byte beyond the
    // capacity is held for the CR. With capacity 13, "N" takes that 14th place, so a CR after it
    // overflows, while a LF in 15th place ends the line and drops the "N" as it would a CR.
    const Case cases[] = {
        {"\r\n", 255, RFID_OK, ""},
        {"AB\rC\r\n", 255, RFID_OK, "AB\rC"},
        {"AB\nC\r\n", 255, RFID_OK, "AB\nC"},
        {"\nAB\r\n", 255, RFID_OK, "\nAB"},
        {"AB\r\r\n", 255, RFID_OK, "AB\r"},
        {thirteen + "\r\n", 13, RFID_OK, thirteen},
        {thirteen + "N\r\n", 13, RFID_E_BUFFER, ""},
        {thirteen + "N\n", 13, RFID_OK, thirteen},
        {std::string(255, 'x') + "\r\n", 255, RFID_OK, std::string(255, 'x')},
        {std::string(256, 'x') + "\r\n", 255, RFID_E_BUFFER, ""},
    };
    for (const Case& c : cases) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        ASSERT_EQ(ctl.OpenPort(1), RFID_OK);
        platform.FeedIn(c.bytes);
        char buffer[300];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ctl.ReadLine(buffer, c.capacity), c.expected) << c.bytes;
        if (c.expected == RFID_OK) {
            EXPECT_EQ(std::string(buffer), c.line);
        }
        // Nothing is written beyond the capacity and its NUL.
        EXPECT_EQ(buffer[c.capacity + 1], '#');
    }
}

TEST_F(SerialPortTest, OverflowDropsTheByteAndLeavesTheRestUnread) {
    Open();
    m_fake.FeedIn("ABCDEFGHIJKLMN\r\nnext\r\n");
    EXPECT_EQ(ReadLine(13), RFID_E_BUFFER);
    unsigned char b = 0;
    // The 14th byte "N" fills the spare place and the CR after it is the byte that overflows and
    // is lost, so the LF comes next. It has to be read off here, because a LF at the start of a
    // line counts as data and would end up in front of "next".
    ASSERT_EQ(m_control.ReadByte(&b), RFID_OK);
    EXPECT_EQ(b, '\n');
    EXPECT_EQ(ReadLine(), RFID_OK);
    EXPECT_STREQ(m_line, "next");
}

TEST_F(SerialPortTest, ReadLineConsumesNothingAfterItsLf) {
    Open();
    m_fake.FeedIn("G05\r\nrest");
    ASSERT_EQ(ReadLine(), RFID_OK);
    EXPECT_EQ(m_fake.Pending(), 4u);
}

TEST_F(SerialPortTest, NormalRegimeWaitsOneReadTimeoutPerByte) {
    Open();
    m_fake.FeedIn("AB", 0.0);
    // The time-out starts anew with each byte. B is read at 0 ms, so the wait for C ends at 150
    // ms, 1 ms before it comes; C, CR and LF then stay unread for a later call.
    m_fake.FeedIn("C\r\n", kReadTimeoutMs + 1.0);
    EXPECT_EQ(ReadLine(), RFID_E_READ);  // C comes 1 ms after B's time-out
    EXPECT_EQ(m_fake.Pending(), 3u);

    FakeCommPlatform platform;
    CORVA_RFIDCtrl ctl(platform);
    ASSERT_EQ(ctl.OpenPort(1), RFID_OK);
    platform.FeedIn("A", 0.0);
    const double late = kReadTimeoutMs - 10.0;  // B comes 10 ms before A's time-out
    platform.FeedIn("B\r\n", late);
    char buffer[256];
    const double start = platform.NowMs();
    EXPECT_EQ(ctl.ReadLine(buffer, 255), RFID_OK);
    EXPECT_STREQ(buffer, "AB");
    // B at 140 ms is still in time, and the read must end as soon as it arrives and not wait out
    // the rest of the time-out.
    EXPECT_NEAR(platform.NowMs() - start, late, 0.01);
}

TEST_F(SerialPortTest, ALineThatStopsHalfwayFailsAfterOneTimeout) {
    Open();
    m_fake.FeedIn("G05AB");
    const double start = m_fake.NowMs();
    EXPECT_EQ(ReadLine(), RFID_E_READ);
    EXPECT_NEAR(m_fake.NowMs() - start, kReadTimeoutMs, 0.01);
    EXPECT_TRUE(m_control.HoldsPort());
    // Silence on a working port is not a lost port: the port stays held, and a caller may try
    // again.
    EXPECT_FALSE(m_control.PortLost());
}

TEST_F(SerialPortTest, AVanishedDeviceIsAFailedReadAtOnceAndIsRemembered) {
    Open();
    m_fake.FeedIn("G0");
    // The device goes after 2 ms. The result is the same RFID_E_READ as for silence, so PortLost
    // is what tells the two apart, and the call must end far sooner than the 150 ms of a time-out.
    // The next successful open clears the mark.
    m_fake.hangUpAtUs = m_fake.NowUs() + 2000;
    const double start = m_fake.NowMs();
    EXPECT_EQ(ReadLine(), RFID_E_READ);
    EXPECT_LT(m_fake.NowMs() - start, 10.0);
    EXPECT_TRUE(m_control.PortLost());
    Open();
    EXPECT_FALSE(m_control.PortLost());
}

TEST_F(SerialPortTest, DrainOnASilentLineTakesOneDrainTimeoutAndRestoresTheNormalRegime) {
    Open();
    const double start = m_fake.NowMs();
    EXPECT_EQ(m_control.DrainInput(), RFID_OK);
    EXPECT_NEAR(m_fake.NowMs() - start, kDrainReadTimeoutMs, 0.01);
    // The three settings are those of the open, the drain and the return to normal, in that order.
    // Left in the drain regime, later reads would give up after 12 ms instead of 150 ms.
    ASSERT_EQ(m_fake.timeoutsSet.size(), 3u);
    EXPECT_EQ(m_fake.timeoutsSet[1].ReadTotalTimeoutConstant, kDrainReadTimeoutMs);
    EXPECT_EQ(m_fake.timeoutsSet[1].WriteTotalTimeoutConstant, 0u);
    EXPECT_EQ(m_fake.timeoutsSet[2].ReadTotalTimeoutConstant, kReadTimeoutMs);
    // The next read waits the normal read time-out again.
    unsigned char b = 0;
    const double before = m_fake.NowMs();
    EXPECT_EQ(m_control.ReadByte(&b), RFID_E_READ);
    EXPECT_NEAR(m_fake.NowMs() - before, kReadTimeoutMs, 0.01);
}

TEST_F(SerialPortTest, DrainDiscardsInputThatKeepsComingWithShortGaps) {
    Open();
    // 40 bytes, each gap 2 ms shorter than the drain time-out; then, after a
    // gap 1 ms longer than it, input the drain leaves for the next read.
    const double gap = kDrainReadTimeoutMs - 2.0;
    m_fake.FeedIn(std::string(40, 'x'), 0.0, gap);
    // With a drain time-out of 12 ms the gap is 10 ms, so the 40th byte comes at 39 * 10 = 390 ms.
    // The drain ends in silence at 402 ms, and "late" arrives at 403 ms.
    m_fake.FeedIn("late", 39 * gap + kDrainReadTimeoutMs + 1.0);
    EXPECT_EQ(m_control.DrainInput(), RFID_OK);
    EXPECT_EQ(m_fake.Pending(), 4u);
}

TEST_F(SerialPortTest, DrainGivesUpAfterOneSecondOfContinuousInput) {
    Open();
    // Gaps of 5 ms never reach the 12 ms of silence that normally end a drain, so just its overall
    // limit can stop it. Reaching the limit still counts as success, and the normal regime must be
    // back afterwards.
    m_fake.FeedIn(std::string(1000, 'x'), 0.0, 5.0);  // five seconds of input
    const double start = m_fake.NowMs();
    EXPECT_EQ(m_control.DrainInput(), RFID_OK);
    EXPECT_NEAR(m_fake.NowMs() - start, static_cast<double>(kDrainLimitMs), 10.0);
    EXPECT_GT(m_fake.Pending(), 0u);
    EXPECT_EQ(m_fake.timeoutsSet.back().ReadTotalTimeoutConstant, kReadTimeoutMs);
}

TEST_F(SerialPortTest, DrainThatCannotSetItsRegimeClosesThePort) {
    for (int failing : {2, 3}) {  // the drain regime, or the normal one after it
        FakeCommPlatform platform;
        // Call 1 is made by OpenPort and has to succeed. If either later call fails, the port is
        // closed, so no read can run with the wrong time-outs.
        platform.failSetTimeoutsCall = failing;
        CORVA_RFIDCtrl ctl(platform);
        ASSERT_EQ(ctl.OpenPort(1), RFID_OK);
        EXPECT_EQ(ctl.DrainInput(), RFID_E_PORTPARAMS) << failing;
        EXPECT_FALSE(ctl.HoldsPort());
        EXPECT_FALSE(platform.IsOpen());
    }
}

}  // namespace orva
