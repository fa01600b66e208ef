// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>

#include "tests/integration/simulated_reader.h"

namespace orva {

using orva::sim::Fault;
using Clock = std::chrono::steady_clock;

// Runs whole transactions of the control against the simulated reader. A test puts a tag or a
// fault on the simulator, calls the control, then compares the result code and the page string
// with the simulator's own state: its tag's pages, the commands it received, the number of hosts
// that hold it open. Single transactions open and release the port themselves, while continuous
// reading runs from InitReader to CloseReader.
class TransactionsTest : public SimulatedReaderTest {
  protected:
    std::string TagPage(int page) const { return m_reader->CurrentTag()->pages[page]; }
};

TEST_F(TransactionsTest, ReadWriteAndReadBack) {
    HostString page("keep");
    ASSERT_EQ(m_control.ReadPageOnce(1, 5, &page), RFID_OK);
    EXPECT_EQ(page.Utf8(), TagPage(5));

    ASSERT_EQ(m_control.WritePage(1, 7, "00112233aabbccdd"), RFID_OK);
    EXPECT_EQ(TagPage(7), "00112233aabbccdd");
    HostString back;
    ASSERT_EQ(m_control.ReadPageWait(1, 7, &back, 2), RFID_OK);
    // The case of the digits survives the round trip: lower-case aabbccdd comes back as it was
    // written.
    EXPECT_EQ(back.Utf8(), "00112233aabbccdd");
    EXPECT_FALSE(m_control.HoldsPort());
    EXPECT_TRUE(m_reader->WaitForHostOpenCount(0, 2000));
}

TEST_F(TransactionsTest, EveryReadEndsWithTheStopString) {
    HostString page;
    ASSERT_EQ(m_control.ReadPageOnce(1, 3, &page), RFID_OK);
    // The simulator takes commands at its own pace, so the list is read only after the third has
    // arrived; otherwise the closing stop string could be missing.
    ASSERT_TRUE(m_reader->WaitForCommands(3, 2000));
    const auto commands = m_reader->ReceivedCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], " ");
    // Page 3 stands twice in the command as 03, just as page 5 gives R020505.
    EXPECT_EQ(commands[1], "R020303\r\n");
    EXPECT_EQ(commands[2], " ");
    EXPECT_FALSE(m_reader->Streaming());
}

TEST_F(TransactionsTest, LoginVersionAndReset) {
    EXPECT_EQ(m_control.Login(1, 0, "0000000000000000"), RFID_OK);
    EXPECT_EQ(m_control.Login(1, 1, "0000000000000000"), RFID_E_PASSWORD);
    HostString m, p, v, s;
    ASSERT_EQ(m_control.GetVersion(1, &m, &p, &v, &s), RFID_OK);
    // The simulator's default line VVL0101001234, split after its leading V into 2, 2, 4 and 4
    // characters.
    EXPECT_EQ(m.Utf8() + "|" + p.Utf8() + "|" + v.Utf8() + "|" + s.Utf8(), "VL|01|0100|1234");
    EXPECT_EQ(m_control.Reset(1), RFID_OK);
}

TEST_F(TransactionsTest, NoTagAndTagType1) {
    m_reader->RemoveTag();
    HostString page("keep");
    EXPECT_EQ(m_control.ReadPageOnce(1, 5, &page), RFID_E_NOTAG);
    EXPECT_EQ(m_control.WritePage(1, 5, "0123456789ABCDEF"), RFID_E_NOTAG);  // "N", then the read
    const auto start = Clock::now();
    // The last argument is the wait in seconds, so the timeout may not come before 1000 ms.
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &page, 1), RFID_E_TIMEOUT);
    EXPECT_GE(MsSince(start), 1000.0);
    // None of the failed calls has touched the caller's string.
    EXPECT_EQ(page.Utf8(), "keep");

    m_reader->InsertTag(orva::sim::Tag::Default(1));
    m_control.SetTagType(1);
    // A tag of type 1 has 16 pages, so 15 is its last; logging in is refused for this type.
    ASSERT_EQ(m_control.ReadPageOnce(1, 15, &page), RFID_OK);
    EXPECT_EQ(page.Utf8(), TagPage(15));
    EXPECT_EQ(m_control.Login(1, 0, "0000000000000000"), RFID_E_TAGTYPE);
}

TEST_F(TransactionsTest, ContinuousReadingFollowsTagSwaps) {
    // TRUE asks for changed data only, so a repeat of the same page is RFID_E_EQUAL.
    ASSERT_EQ(m_control.InitReader(1, 4, TRUE, 0), RFID_OK);
    const std::string first = TagPage(4);
    HostString page;
    short result = RFID_E_READ;
    for (int i = 0; i < 50 && result != RFID_OK; ++i) result = m_control.ReadPage(&page);
    ASSERT_EQ(result, RFID_OK);
    EXPECT_EQ(page.Utf8(), first);
    EXPECT_EQ(m_control.ReadPage(&page), RFID_E_EQUAL);

    m_reader->SwapTag();
    // Starting from a failure code lets the loop run; reads that still see the old page are passed
    // over until the new tag's data arrives.
    result = RFID_E_EQUAL;
    for (int i = 0; i < 200 && result != RFID_OK; ++i) result = m_control.ReadPage(&page);
    ASSERT_EQ(result, RFID_OK);
    EXPECT_EQ(page.Utf8(), TagPage(4));
    EXPECT_NE(page.Utf8(), first);
    m_control.CloseReader();
    EXPECT_EQ(m_control.ReadPage(&page), RFID_E_NOHANDLE);
}

TEST_F(TransactionsTest, ReaderFaults) {
    struct Case {
        Fault fault;
        short expected;
    };
    const Case cases[] = {
        {Fault::kSilence, RFID_E_READ},       {Fault::kOverlong, RFID_E_BUFFER},
        {Fault::kDiffering, RFID_E_NOTEQUAL}, {Fault::kWrongPage, RFID_E_FORMAT},
        {Fault::kStatusN, RFID_E_NOTAG},      {Fault::kStatusF, RFID_E_COMMAND},
        {Fault::kNoCrLf, RFID_E_BUFFER},      {Fault::kGarbage, RFID_E_NOTEQUAL},
    };
    // All cases share one simulator and one control, so each failed read must release the port
    // before the next can open it.
    for (const Case& c : cases) {
        m_reader->SetFault(c.fault);
        HostString page("keep");
        EXPECT_EQ(m_control.ReadPageOnce(1, 5, &page), c.expected) << orva::sim::FaultName(c.fault);
        EXPECT_EQ(page.Utf8(), "keep");
        EXPECT_FALSE(m_control.HoldsPort());
    }
}

TEST_F(TransactionsTest, LowerCaseDigitsArePassedOnAndVerifyAWrite) {
    m_reader->SetFault(Fault::kLowercase);
    // The write is checked against a reply in lower case, so the comparison must ignore case; the
    // read below hands the digits on unchanged.
    ASSERT_EQ(m_control.WritePage(1, 2, "ABCDEF0123456789"), RFID_OK);
    HostString page;
    ASSERT_EQ(m_control.ReadPageOnce(1, 2, &page), RFID_OK);
    EXPECT_EQ(page.Utf8(), "abcdef0123456789");
}

TEST_F(TransactionsTest, AReaderThatKeepsStreamingDoesNotHoldTheNextTransaction) {
    m_reader->SetFault(Fault::kIgnoreStop);
    HostString page;
    // The page itself is read correctly; the ignored stop string only leaves the stream running
    // into the next transaction.
    ASSERT_EQ(m_control.ReadPageOnce(1, 5, &page), RFID_OK);
    const auto start = Clock::now();
    HostString m, p, v, s;
    const short result = m_control.GetVersion(1, &m, &p, &v, &s);
    // The stale stream is drained for at most a second; its lines then
    // answer the version request, which is no version line.
    EXPECT_TRUE(result == RFID_OK || result == RFID_E_BUFFER || result == RFID_E_ANSWER) << result;
    EXPECT_LT(MsSince(start), 5000.0);
}

TEST_F(TransactionsTest, AVanishedReaderEndsAnEndlessWaitAtOnce) {
    m_reader->RemoveTag();
    m_reader->SetFault(Fault::kHangup);
    HostString page("keep");
    const auto start = Clock::now();
    // With no tag and a wait of 0, which sets no time limit, only the hang-up can end this call.
    EXPECT_EQ(m_control.ReadPageWait(1, 5, &page, 0), RFID_E_READ);
    EXPECT_LT(MsSince(start), 5000.0);
    // RFID_E_READ alone also means a silent reader; PortLost tells the vanished device apart.
    EXPECT_TRUE(m_control.PortLost());
    EXPECT_EQ(page.Utf8(), "keep");
}

}  // namespace orva
