// SPDX-License-Identifier: MIT
#include <string>

#include "serial/timing.h"
#include "tests/unit/control_fixture.h"

namespace orva {

namespace {

// Sixteen hex digits, the length and alphabet WritePage accepts: further down, 15 digits, 17
// digits or an X among 16 characters all give RFID_E_FORMAT.
const std::string kData = "0123456789ABCDEF";

}  // namespace

class WritePageTest : public ControlTest {
  protected:
    // A reader that answers "W" with writeReply and then echoes stored data.
    void Reader(const std::string& writeReply, const std::string& storedLine) {
        // Both strings are captured by value, because the handler runs during WritePage, after
        // Reader's reference parameters have ended. A write command is recognised by its first
        // letter alone, whatever its data; the read command must match byte for byte, so a wrong
        // page or station in it gets no answer.
        m_fake.onWrite = [this, writeReply, storedLine](const std::string& w) {
            if (w[0] == 'W') m_fake.FeedIn(writeReply + "\r\n", 100.0);
            if (w == "R020303\r\n") m_fake.StreamLines(storedLine, 10, 1.0, 5.0);
            if (w == " ") m_fake.ClearInput();
        };
    }
};

TEST_F(WritePageTest, WritesThenVerifiesWithAReadOfItsOwn) {
    Reader("W", "G03" + kData);
    EXPECT_EQ(m_control.WritePage(1, 3, kData.c_str()), RFID_OK);
    // Five writes for one call: a space, the write command, a second space, the verifying read
    // command and a closing space. ASSERT stops the test here on another count, as the indexing
    // below would run past the end.
    ASSERT_EQ(m_fake.writes.size(), 5u);
    EXPECT_EQ(m_fake.writes[0].bytes, " ");
    EXPECT_EQ(m_fake.writes[1].bytes, "W03" + kData + "\r\n");
    EXPECT_EQ(m_fake.writes[2].bytes, " ");
    EXPECT_EQ(m_fake.writes[3].bytes, "R020303\r\n");
    EXPECT_EQ(m_fake.writes[4].bytes, " ");
    // Three pauses for five writes: a wake-up pause before each of the two commands and a reply
    // pause after the write command. The closing space adds none, and the read command adds none
    // of its own.
    EXPECT_EQ(m_fake.sleeps,
              (std::vector<std::uint32_t>{kWakeUpPauseMs, kWriteReplyPauseMs, kWakeUpPauseMs}));
    // One open for the write and a second for the verifying read, which does not share the first
    // session.
    EXPECT_EQ(m_fake.opens, 2);
    EXPECT_FALSE(m_fake.IsOpen());
}

TEST_F(WritePageTest, DataCaseGoesOutAsGivenAndIsComparedInUpperCase) {
    struct Case {
        const char* what;
        short tagType;
        std::string data;
        std::string readBack;
        short expected;
    };
    // Tag type 1 data is compared over 8 of the 16 digits. In the fourth row ABCDEF01 equals
    // abcdef01 in upper case, and the FFFFFFFF after it is ignored. In the last row the read gives
    // ABCDEF00, which differs in the eighth digit, so the write counts as failed.
    const Case cases[] = {
        {"lower case, upper echo", 0, "abcdef0123456789", "G03ABCDEF0123456789", RFID_OK},
        {"upper case, lower echo", 0, "ABCDEF0123456789", "G03abcdef0123456789", RFID_OK},
        {"one digit differs", 0, "ABCDEF0123456789", "G03ABCDEF0123456788", RFID_E_WRITEFAILED},
        {"tag type 1 compares the first half", 1, "ABCDEF0123456789", "I03abcdef01FFFFFFFF",
         RFID_OK},
        {"tag type 1, first half differs", 1, "ABCDEF0123456789", "I03ABCDEF0023456789",
         RFID_E_WRITEFAILED},
    };
    // A new platform and control for each case, so that neither the tag type nor the recorded
    // writes of one row reach the next.
    for (const Case& c : cases) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        ctl.SetTagType(c.tagType);
        platform.onWrite = [&platform, &c](const std::string& w) {
            if (w[0] == 'W') platform.FeedIn("W\r\n", 100.0);
            if (w == "R020303\r\n") platform.StreamLines(c.readBack, 10, 1.0, 5.0);
        };
        EXPECT_EQ(ctl.WritePage(1, 3, c.data.c_str()), c.expected) << c.what;
        // Index 1 is the write command, since index 0 is the wake-up space. It must carry the
        // caller's own letter case, even though the comparison ignores case.
        EXPECT_EQ(platform.writes[1].bytes, "W03" + c.data + "\r\n") << c.what;
    }
}

TEST_F(WritePageTest, RepliesToTheWriteCommand) {
    struct Case {
        std::string reply;
        short expected;
        bool verified;
    };
    // Only "N" goes on to the verifying read; the other rows end after the reply. The lower-case
    // "w" shows that the reply is matched by case, and the 256 letters W that an overlong reply is
    // refused although it starts like a good one.
    const Case cases[] = {
        {"F", RFID_E_WRITEFAILED, false},
        {"N", RFID_E_NOTAG, true},  // the verifying read then meets "N"
        {"", RFID_E_WRITE, false},
        {"L", RFID_E_WRITE, false},
        {"w", RFID_E_WRITE, false},
        {std::string(256, 'W'), RFID_E_BUFFER, false},
    };
    for (const Case& c : cases) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        platform.onWrite = [&platform, &c](const std::string& w) {
            if (w[0] == 'W') platform.FeedIn(c.reply + "\r\n", 100.0);
            if (w == "R020303\r\n") platform.StreamLines("N", 10, 1.0, 5.0);
        };
        EXPECT_EQ(ctl.WritePage(1, 3, kData.c_str()), c.expected) << c.reply;
        EXPECT_EQ(platform.opens, c.verified ? 2 : 1) << c.reply;
        EXPECT_FALSE(platform.IsOpen());
    }
}

TEST_F(WritePageTest, NoReplyIsAReadError) {
    // This test installs no reply handler, so the write command stays unanswered.
    EXPECT_EQ(m_control.WritePage(1, 3, kData.c_str()), RFID_E_READ);
    EXPECT_FALSE(m_fake.IsOpen());
}

TEST_F(WritePageTest, VerifyingReadFailuresPassUnchanged) {
    m_fake.onWrite = [this](const std::string& w) {
        if (w[0] == 'W') m_fake.FeedIn("W\r\n", 100.0);
        if (w == "R020303\r\n") {
            // The first two lines match the written data and the third does not. The result is
            // RFID_E_NOTEQUAL and not RFID_E_WRITEFAILED: disagreement among the lines read is
            // reported before any comparison with the data.
            m_fake.FeedIn("G03" + kData + "\r\nG03" + kData + "\r\nG03FFFFFFFFFFFFFFFF\r\n", 1.0);
        }
    };
    EXPECT_EQ(m_control.WritePage(1, 3, kData.c_str()), RFID_E_NOTEQUAL);
}

TEST_F(WritePageTest, ArgumentChecksComeBeforeThePort) {
    struct Case {
        short tagType, page;
        const char* data;
        short expected;
    };
    // The pages run from 0 to 31 for tag type 0 and from 0 to 15 for tag type 1. The rows with
    // pages 31, 15 and 0 carry bad data on purpose: their RFID_E_FORMAT shows that the page itself
    // was accepted.
    const Case cases[] = {
        {0, 32, "0123456789ABCDEF", RFID_E_PAGE},    {1, 16, "0123456789ABCDEF", RFID_E_PAGE},
        {0, -1, "0123456789ABCDEF", RFID_E_PAGE},    {0, 31, "0123456789ABCDE", RFID_E_FORMAT},
        {1, 15, "0123456789ABCDEF0", RFID_E_FORMAT}, {0, 0, "0123456789ABCDEX", RFID_E_FORMAT},
    };
    for (const Case& c : cases) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        ctl.SetTagType(c.tagType);
        EXPECT_EQ(ctl.WritePage(1, c.page, c.data), c.expected) << c.page << " " << c.data;
        EXPECT_EQ(platform.opens, 0);
        EXPECT_TRUE(platform.writes.empty());
    }
}

TEST_F(WritePageTest, ARejectedWriteEndsAContinuousReading) {
    ASSERT_EQ(m_control.InitReader(1, 5, TRUE, 0), RFID_OK);
    // Page 99 is refused, yet the call still closes the port that InitReader left open, so the
    // ReadPage below finds no handle.
    EXPECT_EQ(m_control.WritePage(1, 99, kData.c_str()), RFID_E_PAGE);
    EXPECT_FALSE(m_fake.IsOpen());
    HostString page;
    EXPECT_EQ(m_control.ReadPage(&page), RFID_E_NOHANDLE);
}

}  // namespace orva
