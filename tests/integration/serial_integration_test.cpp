// SPDX-License-Identifier: MIT
#include <cerrno>
#include <chrono>
#include <cstring>

#include "serial/timing.h"
#include "tests/integration/simulated_reader.h"
#include "tests/support/competing_reader.h"

namespace orva {

using Clock = std::chrono::steady_clock;
using SerialIntegrationTest = SimulatedReaderTest;

TEST_F(SerialIntegrationTest, OpenWriteAndReadALine) {
    ASSERT_EQ(m_control.OpenPort(1), RFID_OK);
    ASSERT_EQ(m_control.SendString("V\r\n"), RFID_OK);
    char line[256];
    ASSERT_EQ(m_control.ReadLine(line, 255), RFID_OK);
    EXPECT_STREQ(line, "VVL0101001234");
    ASSERT_TRUE(m_reader->WaitForCommands(1, 2000));
    EXPECT_EQ(m_reader->ReceivedCommands()[0], "V\r\n");
    m_control.ClosePort();
    EXPECT_TRUE(m_reader->WaitForHostOpenCount(0, 2000));
}

TEST_F(SerialIntegrationTest, SilentLineTimesOutAfterTheReadTimeout) {
    ASSERT_EQ(m_control.OpenPort(1), RFID_OK);
    unsigned char b = 0;
    const auto start = Clock::now();
    EXPECT_EQ(m_control.ReadByte(&b), RFID_E_READ);
    const double ms = MsSince(start);
    EXPECT_GE(ms, 140.0);
    EXPECT_LT(ms, 1500.0);
    EXPECT_FALSE(m_control.PortLost());
}

TEST_F(SerialIntegrationTest, DrainDiscardsAStreamAndGivesUpOnOneThatNeverPauses) {
    orva::sim::Options paced;
    paced.paced = true;  // at 9600 baud the stream never leaves a 12 ms gap
    StartReader(paced);
    ASSERT_EQ(m_control.OpenPort(1), RFID_OK);
    ASSERT_EQ(m_control.SendString("R020505\r\n"), RFID_OK);
    ASSERT_TRUE(m_reader->WaitForCommands(1, 2000));
    // A drain ends before its limit only where the stream itself paused for the drain's
    // quiet, as the simulator's thread may on a busy machine; the stream goes on, and the next
    // drain starts at once.
    bool limitReached = false;
    for (int attempt = 0; attempt < 5 && !limitReached; ++attempt) {
        m_reader->ResetLongestPause();
        const auto start = Clock::now();
        EXPECT_EQ(m_control.DrainInput(), RFID_OK);
        const double ms = MsSince(start);
        EXPECT_LT(ms, 5000.0);
        limitReached = ms >= kDrainLimitMs - 100;
        if (!limitReached) {
            EXPECT_GE(m_reader->LongestPauseBetweenWrites(),
                      std::chrono::milliseconds(kDrainReadTimeoutMs - 2))
                << "a drain ended after " << ms << " ms on a stream that did not pause";
        }
    }
    // Stopped, the stream drains to silence.
    ASSERT_EQ(m_control.SendString(" "), RFID_OK);
    EXPECT_EQ(m_control.DrainInput(), RFID_OK);
    unsigned char b = 0;
    EXPECT_EQ(m_control.ReadByte(&b), RFID_E_READ);
    if (!limitReached) GTEST_SKIP() << "the simulator's stream stalled in every drain";
}

TEST_F(SerialIntegrationTest, ASecondOpenOfAHeldPortIsRefused) {
    ASSERT_EQ(m_control.OpenPort(1), RFID_OK);
    CORVA_RFIDCtrl other(m_platform);
    EXPECT_EQ(other.OpenPort(1), RFID_E_PORTOPEN);
    EXPECT_FALSE(other.HoldsPort());
    m_control.ClosePort();
    EXPECT_EQ(other.OpenPort(1), RFID_OK);
}

TEST_F(SerialIntegrationTest, AMissingDeviceIsNotOpened) {
    m_platform.MapPort(2, "/dev/orva-no-such-device");
    EXPECT_EQ(m_control.OpenPort(2), RFID_E_PORTOPEN);
    EXPECT_EQ(m_control.PortHandle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(m_control.OpenPort(0), RFID_E_PORTPARAMS);
}

TEST_F(SerialIntegrationTest, HangUpIsAFailedReadAtOnce) {
    m_reader->SetFault(orva::sim::Fault::kHangup);
    ASSERT_EQ(m_control.OpenPort(1), RFID_OK);
    ASSERT_EQ(m_control.SendString("V\r\n"), RFID_OK);
    char line[256];
    EXPECT_EQ(m_control.ReadLine(line, 255), RFID_E_READ);
    EXPECT_TRUE(m_control.PortLost());
    EXPECT_TRUE(m_reader->HungUp());
    // The system's reason: the device's input ended, an I/O error on its path.
    const OsError reason = m_platform.LastOsError();
    EXPECT_EQ(reason.code, EIO) << OsErrorText(reason.code);
    EXPECT_EQ(reason.device, m_reader->DevicePath());
}

// Another program that reads the device takes replies from under the control: readiness without
// a byte is nothing for us yet, never a vanished device, and the platform keeps it as the
// reason. A real hang-up beside it is still a failed read at once.
TEST_F(SerialIntegrationTest, InputThatAnotherProgramTakesIsNoHangUp) {
    orva::testing::CompetingReader other(m_reader->DevicePath());
    ASSERT_TRUE(other.opened());
    ASSERT_EQ(m_control.OpenPort(1), RFID_OK);
    char line[256];
    // Which of the two readers gets a reply's bytes is up to the scheduler: on a busy machine
    // the other one may win every race for a while, so the replies go on for up to 20 s until
    // one shows readiness without a byte.
    const auto racing = Clock::now();
    for (int i = 0; !m_platform.LastOsError().takenByAnother && MsSince(racing) < 20000; ++i) {
        ASSERT_EQ(m_control.SendString("V\r\n"), RFID_OK);
        m_control.ReadLine(line, 255);
        ASSERT_FALSE(m_control.PortLost()) << "after " << i << " replies";
    }
    const OsError reason = m_platform.LastOsError();
    const bool raced = reason.takenByAnother;
    if (raced) {
        EXPECT_EQ(reason.code, 0) << OsErrorText(reason.code);
        EXPECT_EQ(reason.device, m_reader->DevicePath());
    }
    EXPECT_GT(other.taken(), 0);

    m_reader->SetFault(orva::sim::Fault::kHangup);
    ASSERT_EQ(m_control.SendString("V\r\n"), RFID_OK);
    const auto start = Clock::now();
    short code = RFID_OK;
    while (code == RFID_OK && MsSince(start) < 5000) code = m_control.ReadLine(line, 255);
    EXPECT_EQ(code, RFID_E_READ);
    EXPECT_TRUE(m_control.PortLost());
    EXPECT_EQ(m_platform.LastOsError().code, EIO);
    m_control.ClosePort();
    if (!raced)
        GTEST_SKIP() << "the other reader took every reply whole for 20 s: no read saw "
                        "readiness without a byte";
}

}  // namespace orva
