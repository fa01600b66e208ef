// SPDX-License-Identifier: MIT
#include "protocol/line_protocol.h"

#include <string>

#include "serial/timing.h"
#include "tests/unit/control_fixture.h"

namespace orva {

using LineProtocolTest = ControlTest;

// Tests the rules of the line protocol one by one: how pages become hex digits, which pages and
// lines are accepted, how a reply line is judged, how commands are composed, and the wake-up
// before a command. Most cases are plain tables that need no port. The two Preamble tests open it
// first, since Preamble writes to a port that is already held.
TEST_F(LineProtocolTest, PageToHexWritesTwoUppercaseDigits) {
    const std::pair<short, const char*> cases[] = {{0, "00"},  {9, "09"},  {10, "0A"}, {15, "0F"},
                                                   {16, "10"}, {31, "1F"}, {255, "FF"}};
    for (const auto& c : cases) {
        // Filled with '#', so the string comparison holds only if the call also writes the
        // terminating zero.
        char out[3] = {'#', '#', '#'};
        m_control.PageToHex(c.first, out);
        EXPECT_STREQ(out, c.second);
    }
}

// Tag type 0 has pages 0 to 31 and tag type 1 has 0 to 15, so page 16 depends on the type.
TEST_F(LineProtocolTest, ValidPagesFollowTheTagType) {
    struct Case {
        short tagType, page;
        bool valid;
    };
    const Case cases[] = {{0, -1, false}, {0, 0, true},  {0, 31, true},  {0, 32, false},
                          {1, 0, true},   {1, 15, true}, {1, 16, false}, {1, -32768, false}};
    for (const Case& c : cases) {
        m_control.SetTagType(c.tagType);
        EXPECT_EQ(m_control.IsValidPage(c.page) != FALSE, c.valid) << c.tagType << "/" << c.page;
    }
}

// A valid line has 19 characters: the tag type's letter, the two page digits and 16 data digits.
// Data digits may be of either case, but the page must match the given text exactly.
TEST_F(LineProtocolTest, DataLineNeedsLetterPageEchoAndSixteenDigits) {
    struct Case {
        short tagType;
        std::string line;
        bool valid;
    };
    const Case cases[] = {
        {0, "G0A0123456789abcDEF", true},
        {0, "G0a0123456789ABCDEF", false},   // page echo must be upper case
        {0, "I0A0123456789ABCDEF", false},   // letter of the other tag type
        {0, "G0A0123456789ABCDE", false},    // 18 characters
        {0, "G0A0123456789ABCDEF0", false},  // 20 characters
        {0, "G0A0123456789ABCDEG", false},
        {0, "G0A01234567 9ABCDEF", false},
        {0, "G0B0123456789ABCDEF", false},  // another page
        {0, "G0A0123456789ABCDE\xC1", false},
        {1, "I0A0123456789ABCDEF", true},
        {1, "G0A0123456789ABCDEF", false},
    };
    for (const Case& c : cases) {
        m_control.SetTagType(c.tagType);
        EXPECT_EQ(m_control.IsValidDataLine(c.line.c_str(), "0A") != FALSE, c.valid) << c.line;
    }
}

// Fifteen and seventeen digits both fail. The byte 0xE4 is negative where char is signed, so the
// digit check must cope with such values.
TEST_F(LineProtocolTest, HexDataIsExactlySixteenDigitsOfEitherCase) {
    const std::pair<const char*, bool> cases[] = {
        {"0123456789abcDEF", true},    {"0123456789ABCDE", false},
        {"0123456789ABCDEF0", false},  {"", false},
        {"0123456789ABCDEg", false},   {"0123456789ABCDE ", false},
        {"0123456789ABCDE\xE4", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_control.IsValidHexData(c.first) != FALSE, c.second) << c.first;
    }
}

// N and F are recognised first, so a repeated "F" is still a failure and not an equal line. An
// empty previous line means there is nothing to compare with, while an empty new line after data
// counts as different. Case matters in the comparison as well.
TEST(ReplyLineVerdict, StatusLinesComeBeforeTheComparisonWithThePreviousLine) {
    const char* const data = "G050123456789ABCDEF";
    const char* const other = "G05FEDCBA9876543210";
    struct Case {
        const char* line;
        const char* previous;
        short expected;
    };
    const Case cases[] = {
        {"N", "", RFID_E_NOTAG},
        {"N", data, RFID_E_NOTAG},
        {"F", "", RFID_E_COMMAND},
        {"F", data, RFID_E_COMMAND},
        {data, "", RFID_OK},
        {data, data, RFID_OK},
        {other, data, RFID_E_NOTEQUAL},
        {"", data, RFID_E_NOTEQUAL},
        {"", "", RFID_OK},
        {"n", "", RFID_OK},  // whole lines, case included
        {"N ", "", RFID_OK},
        {"F", "F", RFID_E_COMMAND},
        {"G050123456789abcdef", data, RFID_E_NOTEQUAL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeReplyLine(c.line, c.previous), c.expected)
            << "'" << c.line << "' after '" << c.previous << "'";
    }
}

// Page commands carry the page twice: R02 with 1F gives R021F1F. A write command has 3 characters
// of head, 16 digits and CR LF, 21 in all, and the digits keep their case.
TEST(CommandLines, AreComposedInFull) {
    char out[kCommandBufferSize];
    ComposePageCommand(out, kReadOnceCommand, "1F");
    EXPECT_STREQ(out, "R021F1F\r\n");
    ComposePageCommand(out, kReadContinuousCommand, "00");
    EXPECT_STREQ(out, "R030000\r\n");
    ComposeWriteCommand(out, "0C", "abcdef0123456789");
    EXPECT_STREQ(out, "W0Cabcdef0123456789\r\n");
    EXPECT_EQ(std::string(out).size(), 21u);
    ComposeLoginCommand(out, "01", "0011223344556677");
    EXPECT_STREQ(out, "L010011223344556677\r\n");
}

TEST_F(LineProtocolTest, PreambleSendsTheWakeUpPausesAndDrains) {
    ASSERT_EQ(m_control.OpenPort(1), RFID_OK);
    m_fake.onWrite = [this](const std::string& w) {
        // Seven bytes, 1 ms apart, arrive from 50 to 56 ms after the blank. None of them may be
        // left for the reply to the next command.
        if (w == " ") m_fake.FeedIn("?junk\r\n", 50.0, 1.0);  // the reader's answer, discarded
    };
    EXPECT_EQ(m_control.Preamble(kWakeUpPauseMs), RFID_OK);
    EXPECT_EQ(m_fake.Written(), " ");
    ASSERT_EQ(m_fake.sleeps.size(), 1u);
    EXPECT_EQ(m_fake.sleeps[0], kWakeUpPauseMs);
    EXPECT_EQ(m_fake.Pending(), 0u);
}

// The port is opened before writes start to fail, so the error comes from the blank itself.
// Preamble returns at once, without the pause.
TEST_F(LineProtocolTest, PreambleStopsAtAFailedWakeUp) {
    ASSERT_EQ(m_control.OpenPort(1), RFID_OK);
    m_fake.failWrites = true;
    EXPECT_EQ(m_control.Preamble(kWakeUpPauseMs), RFID_E_WRITE);
    EXPECT_TRUE(m_fake.sleeps.empty());
}

}  // namespace orva
