// SPDX-License-Identifier: MIT
#include <string>

#include "tests/unit/control_fixture.h"

namespace orva {

namespace {

// Tests Login from its argument checks to the reader's one-letter reply. A valid call opens the
// port, sends a blank and then L with the password number and the 16 digits, reads one line, and
// closes the port. Bad arguments are refused before the port is opened.
const char* kPassword = "00112233aabbccdd";

}  // namespace

using LoginTest = ControlTest;

TEST_F(LoginTest, SendsTheNumberedPasswordAsGivenWithoutAnyPause) {
    for (short number : {short(0), short(1)}) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        platform.onWrite = [&platform](const std::string& w) {
            // Tests the first character, so the blank sent before the command gets no reply.
            if (w[0] == 'L') platform.FeedIn("L\r\n", 5.0);
        };
        EXPECT_EQ(ctl.Login(1, number, kPassword), RFID_OK);
        ASSERT_EQ(platform.writes.size(), 2u);
        EXPECT_EQ(platform.writes[0].bytes, " ");
        // Number 1 gives L01 followed by the password, whose lower-case digits are sent unchanged.
        EXPECT_EQ(platform.writes[1].bytes,
                  std::string("L0") + char('0' + number) + kPassword + "\r\n");
        EXPECT_TRUE(platform.sleeps.empty());
        EXPECT_FALSE(platform.IsOpen());
    }
}

// The whole line must match: "N " and "l" count as unknown replies, as does an empty line. 256
// times L is reported as too long, not as a success.
TEST_F(LoginTest, RepliesMapToTheirCodes) {
    const std::pair<std::string, short> cases[] = {
        {"L", RFID_OK},
        {"N", RFID_E_LOGINNOTAG},
        {"P", RFID_E_PASSWORD},
        {"F", RFID_E_LOGIN},
        {"W", RFID_E_LOGINFRAME},
        {"", RFID_E_LOGINFRAME},
        {"l", RFID_E_LOGINFRAME},
        {"N ", RFID_E_LOGINFRAME},
        {"G050123456789ABCDEF", RFID_E_LOGINFRAME},
        {std::string(256, 'L'), RFID_E_BUFFER},
    };
    for (const auto& c : cases) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        platform.onWrite = [&platform, &c](const std::string& w) {
            if (w[0] == 'L') platform.FeedIn(c.first + "\r\n", 5.0);
        };
        EXPECT_EQ(ctl.Login(1, 0, kPassword), c.second) << c.first;
        EXPECT_EQ(ctl.LastError(), c.second);
        EXPECT_FALSE(platform.IsOpen());
    }
}

TEST_F(LoginTest, NoReplyIsAReadError) { EXPECT_EQ(m_control.Login(1, 1, kPassword), RFID_E_READ); }

// The tag type is checked first, then the number, then the password. The first case breaks all
// three rules and reports the tag type; number -1 with an empty password reports the number. The
// last three have 15 digits, 17 digits and a z.
TEST_F(LoginTest, ArgumentChecksInOrderAndBeforeThePort) {
    struct Case {
        short tagType, number;
        const char* password;
        short expected;
    };
    const Case cases[] = {
        {1, 5, "", RFID_E_TAGTYPE},
        {1, 0, kPassword, RFID_E_TAGTYPE},
        {0, 2, kPassword, RFID_E_PWDNO},
        {0, -1, "", RFID_E_PWDNO},
        {0, 0, "00112233aabbccd", RFID_E_FORMAT},
        {0, 1, "00112233aabbccdd0", RFID_E_FORMAT},
        {0, 1, "00112233aabbccdz", RFID_E_FORMAT},
    };
    for (const Case& c : cases) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        ctl.SetTagType(c.tagType);
        EXPECT_EQ(ctl.Login(1, c.number, c.password), c.expected);
        EXPECT_EQ(platform.opens, 0);
        EXPECT_TRUE(platform.writes.empty());
    }
}

}  // namespace orva
