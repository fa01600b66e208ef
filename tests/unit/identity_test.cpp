// SPDX-License-Identifier: MIT
#include <new>
#include <string>

#include "serial/timing.h"
#include "tests/unit/control_fixture.h"

namespace orva {

// Tests the two calls that open the port, send one command and close it again. GetVersion wakes
// the reader, sends V and cuts the reply into four strings; Reset sends Z and does not look at the
// answer. The platform's write hook supplies each reply when the command is written, so a reply is
// never in the queue before its command.
class GetVersionTest : public ControlTest {
  protected:
    short Ask(const std::string& reply) {
        m_fake.onWrite = [this, reply](const std::string& w) {
            if (w == "V\r\n") m_fake.FeedIn(reply, 2.0);
        };
        return m_control.GetVersion(1, &m_manufacturer, &m_product, &m_version, &m_serial);
    }
    // True while the four strings hold the values they were built with.
    bool Untouched() const {
        return m_manufacturer.Utf8() == "m" && m_product.Utf8() == "p" && m_version.Utf8() == "v" &&
               m_serial.Utf8() == "s";
    }
    HostString m_manufacturer{"m"}, m_product{"p"}, m_version{"v"}, m_serial{"s"};
};

// A version line has 13 characters: V, then fields of 2, 2, 4 and 4. The blank and the pause come
// from the wake-up.
TEST_F(GetVersionTest, SplitsTheVersionLineIntoItsFourFields) {
    EXPECT_EQ(Ask("VABCD01021234\r\n"), RFID_OK);
    EXPECT_EQ(m_manufacturer.Utf8(), "AB");
    EXPECT_EQ(m_product.Utf8(), "CD");
    EXPECT_EQ(m_version.Utf8(), "0102");
    EXPECT_EQ(m_serial.Utf8(), "1234");
    ASSERT_EQ(m_fake.writes.size(), 2u);
    EXPECT_EQ(m_fake.writes[0].bytes, " ");
    EXPECT_EQ(m_fake.writes[1].bytes, "V\r\n");
    EXPECT_EQ(m_fake.sleeps, std::vector<std::uint32_t>{kVersionPauseMs});
    EXPECT_FALSE(m_fake.IsOpen());
}

// The cut goes by position alone: blanks and dots stay in the fields, and nothing is trimmed.
TEST_F(GetVersionTest, FieldsAreHandedOnAsTheyCame) {
    EXPECT_EQ(Ask("V  x.1.2 a b \r\n"), RFID_OK);
    EXPECT_EQ(m_manufacturer.Utf8(), "  ");
    EXPECT_EQ(m_product.Utf8(), "x.");
    EXPECT_EQ(m_version.Utf8(), "1.2 ");
    EXPECT_EQ(m_serial.Utf8(), "a b ");
}

// Twelve characters are a wrong answer, while fourteen overflow the line buffer and get another
// code. The letter V must be upper case.
TEST_F(GetVersionTest, RepliesThatAreNoVersionLineLeaveTheStringsUntouched) {
    const std::pair<std::string, short> cases[] = {
        {"VABCD0102123\r\n", RFID_E_ANSWER},
        {"VABCD010212345\r\n", RFID_E_BUFFER},
        {"N\r\n", RFID_E_ANSWER},
        {"F\r\n", RFID_E_ANSWER},
        {"vABCD01021234\r\n", RFID_E_ANSWER},
        {std::string("VAB\0D01021234\r\n", 15), RFID_E_ANSWER},
        {"", RFID_E_READ},
    };
    for (const auto& c : cases) {
        // A new platform and control for each case, so no bytes or errors carry over from the one
        // before.
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        platform.onWrite = [&platform, &c](const std::string& w) {
            if (w == "V\r\n") platform.FeedIn(c.first, 2.0);
        };
        HostString m("m"), p("p"), v("v"), s("s");
        EXPECT_EQ(ctl.GetVersion(1, &m, &p, &v, &s), c.second) << c.first;
        EXPECT_EQ(m.Utf8() + p.Utf8() + v.Utf8() + s.Utf8(), "mpvs") << c.first;
        EXPECT_FALSE(platform.IsOpen());
    }
}

TEST_F(GetVersionTest, AnUnopenablePortSendsNothing) {
    m_fake.failOpen = true;
    EXPECT_EQ(Ask("VABCD01021234\r\n"), RFID_E_PORTOPEN);
    EXPECT_TRUE(m_fake.writes.empty());
    EXPECT_TRUE(Untouched());
}

using ResetTest = ControlTest;

// Unlike GetVersion, Reset sends no blank and makes no pause. Silence, an overlong line and text
// without a line end all give the same result, and the tag type and read count survive.
TEST_F(ResetTest, SendsOnlyTheCommandAndIgnoresTheAnswer) {
    const std::string answers[] = {"", "Z\r\n", std::string(400, 'x') + "\r\n", "garbage"};
    for (const auto& answer : answers) {
        FakeCommPlatform platform;
        CORVA_RFIDCtrl ctl(platform);
        platform.onWrite = [&platform, &answer](const std::string& w) {
            if (w == "Z\r\n") platform.FeedIn(answer, 2.0);
        };
        ctl.SetTagType(1);
        ctl.SetReadCount(9);
        EXPECT_EQ(ctl.Reset(1), RFID_OK);
        ASSERT_EQ(platform.writes.size(), 1u);
        EXPECT_EQ(platform.writes[0].bytes, "Z\r\n");
        EXPECT_TRUE(platform.sleeps.empty());
        EXPECT_FALSE(platform.IsOpen());
        EXPECT_EQ(ctl.TagType(), 1);
        EXPECT_EQ(ctl.ReadCount(), 9);
    }
}

TEST_F(ResetTest, FailuresOfOpenAndWrite) {
    m_fake.failOpen = true;
    EXPECT_EQ(m_control.Reset(1), RFID_E_PORTOPEN);
    // Opening must work again, or the write failure would not be reached. The port is closed after
    // that failure too.
    m_fake.failOpen = false;
    m_fake.failWrites = true;
    EXPECT_EQ(m_control.Reset(1), RFID_E_WRITE);
    EXPECT_FALSE(m_fake.IsOpen());
}

}  // namespace orva
