// SPDX-License-Identifier: MIT
#include "simulator/reader_simulator.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "tests/simulator/pty_client.h"

namespace orva::sim {
namespace {

using testing::PtyClient;
using Result = PtyClient::Result;

// Two different passwords of 16 hex digits, so that a login with the right digits under the wrong
// number can be told from a good one.
constexpr char kPassword0[] = "0123456789ABCDEF";
constexpr char kPassword1[] = "FEDCBA9876543210";

// The buffer holds two digits and the closing zero, enough for pages 0 to 255: page 31 gives "1F".
std::string PageHex(int page) {
    char text[3];
    snprintf(text, sizeof text, "%02X", page);
    return text;
}

// The data line a correct reader sends for `page` of `tag`.
std::string DataLine(const Tag& tag, int page) {
    // For page 5 of a type 0 tag this is "G05" and the page's 16 digits, 19 characters in all;
    // with CR LF a line takes 21 bytes, the number the byte counts below build on.
    return TagTypeLetter(tag.type) + PageHex(page) + tag.pages[page];
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TempDir() {
    char pattern[] = "/tmp/orva-sim-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

// A test changes m_options first and then calls StartSimulator, which builds the simulator from
// them. Afterwards m_options.tag serves as the record of the tag the simulator started with.
// Clients are locals of the test body, so they close before the simulator in m_sim is destroyed.
class SimulatorTest : public ::testing::Test {
  protected:
    SimulatorTest() { m_options.tag.passwords = {kPassword0, kPassword1}; }

    // ASSERT_TRUE leaves this helper and not the test body, so a test goes on after a failed start
    // with the failure recorded.
    void StartSimulator() {
        m_sim = std::make_unique<ReaderSimulator>(m_options);
        std::string error;
        ASSERT_TRUE(m_sim->Start(&error)) << error;
    }

    // The port is opened with an exclusive lock, so an earlier client has to be closed before a
    // test connects again.
    std::unique_ptr<PtyClient> Connect() {
        auto client = std::make_unique<PtyClient>(m_sim->DevicePath());
        EXPECT_TRUE(client->IsOpen());
        return client;
    }

    // Sends one command after the wake-up string and returns its reply line.
    std::string Transact(PtyClient& client, const std::string& command) {
        // The simulator counts the wake-up string as a command, so each Transact adds two to the
        // number that WaitForCommands waits for.
        client.WakeUp();
        client.Send(command);
        std::string line;
        EXPECT_EQ(client.ReadLine(&line), Result::kLine) << "no reply to " << command;
        return line;
    }

    Options m_options;
    std::unique_ptr<ReaderSimulator> m_sim;
};

TEST_F(SimulatorTest, StreamRepeatsIdenticalLinesUntilTheStopString) {
    StartSimulator();
    auto client = Connect();
    const std::string expected = DataLine(m_options.tag, 5);
    EXPECT_EQ(Transact(*client, "R020505\r\n"), expected);
    // Nothing more is sent here: the further lines come from the one read command.
    for (int i = 0; i < 4; ++i) {
        std::string line;
        ASSERT_EQ(client->ReadLine(&line), Result::kLine);
        EXPECT_EQ(line, expected);
    }
    client->Send(" ");
    // The three commands are the wake-up string, the read and the stop string. Waiting for the
    // third makes sure the simulator has taken the stop string before its state is checked.
    ASSERT_TRUE(m_sim->WaitForCommands(3, 2000));
    EXPECT_FALSE(m_sim->Streaming());
    client->Drain(100);  // a line that was on its way when the stop string came
    // The first drain may return a late line and is not checked; this second one must stay empty
    // for 300 ms.
    EXPECT_EQ(client->Drain(300), "");
    EXPECT_EQ(m_sim->ReceivedCommands(), (std::vector<std::string>{" ", "R020505\r\n", " "}));
}

// However long the reader runs, the record of received commands stays bounded: it keeps the most
// recent ones, while the count of all commands since the last clear goes on.
TEST_F(SimulatorTest, ReceivedCommandsKeepOnlyTheMostRecentOnes) {
    StartSimulator();
    auto client = Connect();
    // Numbered unknown commands, "X0", "X1" and so on: each gets a short "F" reply, and its number
    // shows later which ones were kept.
    const auto command = [](size_t n) { return "X" + std::to_string(n) + "\r\n"; };
    // Half as many again as the record holds, so the first third of the commands sent must have
    // dropped out at the end.
    const size_t total = ReaderSimulator::kCommandsKept * 3 / 2;
    constexpr size_t kBatch = 50;
    for (size_t sent = 0; sent < total; sent += kBatch) {
        std::string batch;
        for (size_t n = sent; n < std::min(sent + kBatch, total); ++n) batch += command(n);
        ASSERT_TRUE(client->Send(batch));
        // The wait is for the count of commands received, which passes kCommandsKept in the later
        // batches; the size of the record could not reach it.
        ASSERT_TRUE(m_sim->WaitForCommands(std::min(sent + kBatch, total), 2000)) << sent;
        // Takes what has arrived without waiting, so that unread replies do not pile up over the
        // batches.
        client->Drain(0);  // the "F" replies
    }
    const std::vector<std::string> kept = m_sim->ReceivedCommands();
    ASSERT_EQ(kept.size(), ReaderSimulator::kCommandsKept);
    // The oldest command kept has the number total - kCommandsKept: were 100 kept, 150 would be
    // sent and "X50" would be the first.
    EXPECT_EQ(kept.front(), command(total - ReaderSimulator::kCommandsKept));
    EXPECT_EQ(kept.back(), command(total - 1));

    m_sim->ClearReceivedCommands();
    EXPECT_TRUE(m_sim->ReceivedCommands().empty());
    EXPECT_EQ(Transact(*client, "V\r\n"), m_options.version);
    // The count starts again at the clear, so 2 stands for the wake-up string and "V".
    ASSERT_TRUE(m_sim->WaitForCommands(2, 2000));
    EXPECT_EQ(m_sim->ReceivedCommands(), (std::vector<std::string>{" ", "V\r\n"}));
}

TEST_F(SimulatorTest, StopStringIsIgnoredUnderIgnoreStop) {
    m_options.fault = Fault::kIgnoreStop;
    StartSimulator();
    auto client = Connect();
    Transact(*client, "R020505\r\n");
    client->Send(" ");
    // Makes sure the stop string has been received; without the wait, Streaming could be true just
    // because it had not arrived yet.
    ASSERT_TRUE(m_sim->WaitForCommands(3, 2000));
    EXPECT_TRUE(m_sim->Streaming());
    // Far more lines than could have been on their way when the stop string came.
    for (int i = 0; i < 10; ++i) {
        std::string line;
        ASSERT_EQ(client->ReadLine(&line), Result::kLine) << "line " << i;
        EXPECT_EQ(line, DataLine(m_options.tag, 5));
    }
}

struct StreamCase {
    const char* name;
    int tagType;
    bool tagPresent;
    int page;
    const char* expected;  // the whole line, or the letter and page field before the page's data
};

// gtest shows each case by what it sets up, not as the raw bytes of the struct.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << (c.tagPresent ? "tag of type " + std::to_string(c.tagType) : std::string("no tag"))
        << ", page " << c.page << " -> " << c.expected;
}

class StreamLineTest : public SimulatorTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamLineTest, FirstLineFollowsTagAndPage) {
    const StreamCase& c = GetParam();
    // The default tag replaces the fixture's tag as a whole, passwords included; this test does
    // not log in.
    m_options.tag = Tag::Default(c.tagType);
    m_options.tagPresent = c.tagPresent;
    StartSimulator();
    auto client = Connect();
    // The page goes into both page fields, as a read whose two fields differ is answered with "F".
    // Page 31 gives "R031F1F\r\n".
    const std::string line = Transact(*client, "R03" + PageHex(c.page) + PageHex(c.page) + "\r\n");
    const std::string expected = c.expected;
    // Three characters are a letter and a page, as in "G1F", and the page's data is added to them.
    // The one-letter replies "F" and "N" are compared as they are, so pages beyond the tag's last
    // are not looked up in it.
    if (expected.size() == 3) {
        EXPECT_EQ(line, expected + m_options.tag.pages[c.page]);
    } else {
        EXPECT_EQ(line, expected);
    }
}

// The cases sit on both sides of each type's limit: 31 (1F) is the last page of type 0 and 15 (0F)
// that of type 1, and the page after each gets "F".
INSTANTIATE_TEST_SUITE_P(Pages, StreamLineTest,
                         ::testing::Values(StreamCase{"type0_first_page", 0, true, 0, "G00"},
                                           StreamCase{"type0_last_page", 0, true, 31, "G1F"},
                                           StreamCase{"type0_beyond_last_page", 0, true, 32, "F"},
                                           StreamCase{"type1_last_page", 1, true, 15, "I0F"},
                                           StreamCase{"type1_beyond_last_page", 1, true, 16, "F"},
                                           StreamCase{"no_tag", 0, false, 5, "N"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    int tagType;
    bool tagPresent;
    Fault fault;
    const char* command;  // without its CR LF
    const char* reply;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << (c.tagPresent ? "tag of type " + std::to_string(c.tagType) : std::string("no tag"))
        << ", fault " << FaultName(c.fault) << ": " << c.command << " -> " << c.reply;
}

class SingleReplyTest : public SimulatorTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SingleReplyTest, CommandGetsItsReply) {
    const ReplyCase& c = GetParam();
    m_options.tag = Tag::Default(c.tagType);
    // Set again because the assignment above replaced the tag, and with it the passwords from the
    // fixture's constructor.
    m_options.tag.passwords = {kPassword0, kPassword1};
    m_options.tagPresent = c.tagPresent;
    m_options.fault = c.fault;
    StartSimulator();
    auto client = Connect();
    EXPECT_EQ(Transact(*client, std::string(c.command) + "\r\n"), c.reply);
    // One reply only: nothing follows it.
    EXPECT_EQ(client->Drain(100), "");
    // Without a tag CurrentTag may be an empty optional, which must not be dereferenced.
    if (c.tagPresent) {
        EXPECT_EQ(m_sim->CurrentTag()->pages, m_options.tag.pages) << "the tag must stay unchanged";
    }
}

// Page fields are hex: "W20" means page 32 and "W10" page 16, each one past the last page of its
// type. The short password has 15 digits, and the data that is not hex ends in "G". The two status
// cases send well-formed commands, so their replies come from the fault alone.
INSTANTIATE_TEST_SUITE_P(
    Commands, SingleReplyTest,
    ::testing::Values(
        ReplyCase{"login0_right", 0, true, Fault::kNone, "L000123456789ABCDEF", "L"},
        ReplyCase{"login1_right_in_lower_case", 0, true, Fault::kNone, "L01fedcba9876543210", "L"},
        ReplyCase{"login_wrong_number_for_password", 0, true, Fault::kNone,
                  "L01"
                  "0123456789ABCDEF",
                  "P"},
        ReplyCase{"login_no_tag", 0, false, Fault::kNone, "L000123456789ABCDEF", "N"},
        ReplyCase{"login_number_2", 0, true, Fault::kNone, "L020123456789ABCDEF", "F"},
        ReplyCase{"login_short_password", 0, true, Fault::kNone, "L000123456789ABCDE", "F"},
        ReplyCase{"write_no_tag", 0, false, Fault::kNone, "W050123456789ABCDEF", "N"},
        ReplyCase{"write_type0_page_32", 0, true, Fault::kNone, "W200123456789ABCDEF", "F"},
        ReplyCase{"write_type1_page_16", 1, true, Fault::kNone, "W100123456789ABCDEF", "F"},
        ReplyCase{"write_not_hex", 0, true, Fault::kNone, "W050123456789ABCDEG", "F"},
        ReplyCase{"read_page_fields_differ", 0, true, Fault::kNone, "R020506", "F"},
        ReplyCase{"version", 0, true, Fault::kNone, "V", "VVL0101001234"},
        ReplyCase{"reset", 0, true, Fault::kNone, "Z", "Z"},
        ReplyCase{"unknown_command", 0, true, Fault::kNone, "X", "F"},
        ReplyCase{"status_p_to_version", 0, true, Fault::kStatusP, "V", "P"},
        ReplyCase{"status_n_to_write", 0, true, Fault::kStatusN, "W050123456789ABCDEF", "N"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    int tagType;
    int page;
    const char* data;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << "tag of type " << c.tagType << ", page " << c.page << " <- " << c.data;
}

class WriteTest : public SimulatorTest, public ::testing::WithParamInterface<WriteCase> {};

// The written page must come back in the letter case it was given, so the expected data is
// compared without any conversion.
TEST_P(WriteTest, WrittenDataReadsBackAsGiven) {
    const WriteCase& c = GetParam();
    m_options.tag = Tag::Default(c.tagType);
    StartSimulator();
    {
        // The writing client closes at the end of this block; the read below uses a new connection
        // and so shows that the data outlasts the one that wrote it.
        auto client = Connect();
        EXPECT_EQ(Transact(*client, "W" + PageHex(c.page) + c.data + "\r\n"), "W");
    }
    auto client = Connect();
    EXPECT_EQ(Transact(*client, "R02" + PageHex(c.page) + PageHex(c.page) + "\r\n"),
              std::string(1, TagTypeLetter(c.tagType)) + PageHex(c.page) + c.data);
    // Stops the test before the lines below dereference an empty optional.
    ASSERT_TRUE(m_sim->CurrentTag());
    EXPECT_EQ(m_sim->CurrentTag()->pages[c.page], c.data);
    // Only the page written changes.
    EXPECT_EQ(m_sim->CurrentTag()->pages[c.page == 0 ? 1 : 0],
              m_options.tag.pages[c.page == 0 ? 1 : 0]);
}

// The cases take the first or last page of a type as well as one in between, with data in lower,
// upper and mixed case.
INSTANTIATE_TEST_SUITE_P(Pages, WriteTest,
                         ::testing::Values(WriteCase{"type0_lower_case", 0, 12, "abcdef0123456789"},
                                           WriteCase{"type0_last_page", 0, 31, "0123456789ABCDEF"},
                                           WriteCase{"type1_mixed_case", 1, 15, "aBcD0123EeFf4567"},
                                           WriteCase{"type1_first_page", 1, 0, "FFFFFFFF00000000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatorTest, TagChangesWhileStreamingChangeTheLines) {
    StartSimulator();
    auto client = Connect();
    const std::string first = Transact(*client, "R030303\r\n");
    EXPECT_EQ(first, DataLine(m_options.tag, 3));

    // Lines already on their way may still show the old state; a few lines later the new one.
    auto readUntilChanged = [&](const std::string& old) {
        // Gives up after 20 lines and then returns the old line, so a change that never shows
        // fails the caller's comparison instead of looping for ever.
        std::string line = old;
        for (int i = 0; i < 20 && line == old; ++i) {
            if (client->ReadLine(&line) != Result::kLine) return std::string("(no line)");
        }
        return line;
    };
    m_sim->SwapTag();
    const std::optional<Tag> swapped = m_sim->CurrentTag();
    ASSERT_TRUE(swapped);
    // The check rests on page 3 differing between the two tags; with equal data no change could be
    // seen in the stream.
    EXPECT_NE(swapped->pages[3], m_options.tag.pages[3]);
    const std::string second = readUntilChanged(first);
    EXPECT_EQ(second, DataLine(*swapped, 3));

    m_sim->RemoveTag();
    // The stream goes on without a tag and carries "N" lines in place of data.
    EXPECT_EQ(readUntilChanged(second), "N");
    m_sim->ReinsertTag();
    // The tag put back is the swapped one, so the line from before the removal returns and not the
    // very first one.
    EXPECT_EQ(readUntilChanged("N"), second);
}

TEST_F(SimulatorTest, ClosingThePortEndsTheStreamAndDiscardsItsUnreadLines) {
    StartSimulator();
    {
        auto client = Connect();
        // Not Transact, which would read the first line: here the stream's lines are to stay
        // unread.
        client->WakeUp();
        client->Send("R030505\r\n");
        ASSERT_TRUE(m_sim->WaitForCommands(2, 2000));
        // Lines pile up unread, as with a host that closes the port without a stop string.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The simulator notices the close in its own time. Waiting until it counts no open host keeps
    // the check below from running too early.
    ASSERT_TRUE(m_sim->WaitForHostOpenCount(0, 2000));
    EXPECT_FALSE(m_sim->Streaming());
    auto next = Connect();
    // A line left over from the first connection would show up here, since the new client sends
    // nothing that could cause a reply.
    EXPECT_EQ(next->Drain(200), "");
}

struct FaultCase {
    const char* name;
    Fault fault;
    // For ordinary lines a multiple of 21, the 19 characters and CR LF; without line ends a
    // multiple of 19.
    size_t bytes;  // how many bytes of the stream to look at
    // Checks the stream bytes against the correct data line for the page.
    std::function<void(const std::string& bytes, const std::string& correct)> check;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << "fault " << FaultName(c.fault) << ", " << c.bytes << " bytes";
}

// Splits at CR LF and leaves out an unfinished tail, as a fixed number of bytes may end inside a
// line: "F\r\nF" gives just one "F".
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
}

class FaultTest : public SimulatorTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, StreamShowsTheFault) {
    m_options.fault = GetParam().fault;
    StartSimulator();
    auto client = Connect();
    client->WakeUp();
    client->Send("R020505\r\n");
    // Bytes are read and not lines, because some faults leave out the line end or stretch the
    // line.
    const std::string bytes = client->ReadBytes(GetParam().bytes);
    // The checks index into the bytes and lines, so a stream that came up short must stop the test
    // here.
    ASSERT_EQ(bytes.size(), GetParam().bytes);
    GetParam().check(bytes, DataLine(m_options.tag, 5));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(FaultCase{"differing", Fault::kDiffering, 63,
                                [](const std::string& bytes, const std::string& correct) {
                                    // 63 bytes are three lines of 21, of which the middle one must
                                    // differ.
                                    const auto lines = Lines(bytes);
                                    ASSERT_EQ(lines.size(), 3u);
                                    EXPECT_EQ(lines[0], correct);
                                    EXPECT_NE(lines[1], lines[0]);
                                    // The first 18 characters agree, so the difference lies in the
                                    // 19th and last, at index 18, which must still be a hex digit.
                                    EXPECT_EQ(lines[1].substr(0, 18), correct.substr(0, 18));
                                    EXPECT_TRUE(
                                        std::isxdigit(static_cast<unsigned char>(lines[1][18])));
                                    EXPECT_EQ(lines[2], correct);
                                }},
                      FaultCase{"lowercase", Fault::kLowercase, 21,
                                [](const std::string& bytes, const std::string& correct) {
                                    // The page's data must hold at least one capital letter; with
                                    // decimal digits alone the fault could not be seen.
                                    ASSERT_NE(Lower(correct.substr(3)), correct.substr(3));
                                    EXPECT_EQ(bytes, correct.substr(0, 3) +
                                                         Lower(correct.substr(3)) + "\r\n");
                                }},
                      FaultCase{"wrong_page", Fault::kWrongPage, 21,
                                [](const std::string& bytes, const std::string& correct) {
                                    // The page field says 06 although page 05 was asked for, while
                                    // the data is still that of page 05.
                                    EXPECT_EQ(bytes, "G06" + correct.substr(3) + "\r\n");
                                }},
                      FaultCase{"overlong", Fault::kOverlong, 600,
                                [](const std::string& bytes, const std::string&) {
                                    // Lines returns complete lines only, so the overlong line must
                                    // end within the 600 bytes read.
                                    const auto lines = Lines(bytes);
                                    ASSERT_GE(lines.size(), 1u);
                                    EXPECT_GT(lines[0].size(), 255u);
                                }},
                      FaultCase{"no_crlf", Fault::kNoCrLf, 57,
                                [](const std::string& bytes, const std::string& correct) {
                                    // 57 bytes are three lines of 19 characters that run straight
                                    // into each other.
                                    EXPECT_EQ(bytes, correct + correct + correct);
                                }},
                      FaultCase{"garbage", Fault::kGarbage, 100,
                                [](const std::string& bytes, const std::string&) {
                                    const auto lines = Lines(bytes);
                                    ASSERT_GE(lines.size(), 2u);
                                    // Each complete line must have content, and bytes from 0x80 up
                                    // lie outside ASCII, so none can pass for a hex digit or a
                                    // status letter.
                                    for (const std::string& line : lines) {
                                        ASSERT_FALSE(line.empty());
                                        for (char c : line)
                                            EXPECT_GE(static_cast<unsigned char>(c), 0x80);
                                    }
                                }},
                      FaultCase{"status_f", Fault::kStatusF, 9,
                                [](const std::string& bytes, const std::string&) {
                                    // Nine bytes are three lines of "F" and CR LF: the status
                                    // repeats like a data line would.
                                    EXPECT_EQ(bytes, "F\r\nF\r\nF\r\n");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatorTest, SilenceAnswersNothing) {
    m_options.fault = Fault::kSilence;
    StartSimulator();
    auto client = Connect();
    client->WakeUp();
    client->Send("V\r\n");
    client->Send("R020505\r\n");
    // Shows that the wake-up string and both commands were received, so the silence that follows
    // is not just a command still on its way.
    ASSERT_TRUE(m_sim->WaitForCommands(3, 2000));
    EXPECT_EQ(client->Drain(300), "");
}

TEST_F(SimulatorTest, HangupMakesTheDeviceVanishMidLine) {
    m_options.fault = Fault::kHangup;
    StartSimulator();
    auto client = Connect();
    client->WakeUp();
    client->Send("V\r\n");
    std::string line;
    // ReadLine keeps the bytes read before the device went, which the next check needs to see that
    // the reply was cut short.
    EXPECT_EQ(client->ReadLine(&line, 2000), Result::kGone);
    EXPECT_LT(line.size(), m_options.version.size()) << "the line must stay incomplete";
    EXPECT_TRUE(m_sim->HungUp());
    // Once the simulator's side is gone a write to the device fails, so Send returns false.
    EXPECT_FALSE(client->Send("V\r\n"));
}

TEST_F(SimulatorTest, PacedOutputKeepsTo9600Baud) {
    // Lines follow each other at once, so that only the pacing spaces them.
    m_options.paced = true;
    m_options.lineIntervalMs = 1;
    StartSimulator();
    auto client = Connect();
    client->WakeUp();
    client->Send("R020505\r\n");
    std::string line;
    // The first line is read before the clock starts, which leaves the command's own delay out of
    // the measurement.
    ASSERT_EQ(client->ReadLine(&line), Result::kLine);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(client->ReadLine(&line), Result::kLine);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // 10 lines of 21 bytes at 960 bytes a second take 219 ms; never less, however busy the
    // machine.
    EXPECT_GE(elapsed, std::chrono::milliseconds(200));
}

TEST_F(SimulatorTest, LinkPointsAtTheDeviceWhileRunningAndIsRemovedAfter) {
    const std::string dir = TempDir();
    m_options.linkPath = dir + "/reader";
    ASSERT_EQ(symlink("/nonexistent", m_options.linkPath.c_str()), 0);  // a stale link is replaced
    StartSimulator();
    // readlink writes no closing zero. The zeroed buffer, with one byte held back from the call,
    // supplies it.
    char target[256] = {};
    ASSERT_GT(readlink(m_options.linkPath.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), m_sim->DevicePath());
    {
        PtyClient client(m_options.linkPath);
        ASSERT_TRUE(client.IsOpen());
        EXPECT_EQ(Transact(client, "V\r\n"), m_options.version);
    }
    // Stopped by hand and not by the fixture, whose clean-up would come after the check that the
    // link is gone.
    m_sim->Stop();
    struct stat st;
    // lstat examines the link itself, so a link left behind that points nowhere would still be
    // found.
    EXPECT_NE(lstat(m_options.linkPath.c_str(), &st), 0);
    rmdir(dir.c_str());
}

TEST_F(SimulatorTest, LinkNeverReplacesARegularFile) {
    const std::string dir = TempDir();
    m_options.linkPath = dir + "/reader";
    std::ofstream(m_options.linkPath) << "keep me";
    // A simulator of its own, because StartSimulator asserts success and here Start has to fail.
    ReaderSimulator sim(m_options);
    std::string error;
    EXPECT_FALSE(sim.Start(&error));
    EXPECT_NE(error.find(m_options.linkPath), std::string::npos);
    std::ifstream in(m_options.linkPath);
    std::string content;
    std::getline(in, content);
    // A refusal alone is not enough: the file must still hold its old content after the failed
    // start.
    EXPECT_EQ(content, "keep me");
    unlink(m_options.linkPath.c_str());
    rmdir(dir.c_str());
}

TEST_F(SimulatorTest, LogHasATimestampedLineForEveryCommandAndMasksPasswords) {
    const std::string dir = TempDir();
    m_options.logPath = dir + "/commands.log";
    StartSimulator();
    auto client = Connect();
    Transact(*client, std::string("L01") + kPassword1 + "\r\n");
    Transact(*client, "V\r\n");
    // Two transactions make four commands, as each sends its own wake-up string.
    ASSERT_TRUE(m_sim->WaitForCommands(4, 2000));
    m_sim->Stop();

    std::ifstream in(m_options.logPath);
    std::stringstream text;
    text << in.rdbuf();
    // Searches the whole log and not just the command lines, so the password must not appear in
    // any other entry either.
    EXPECT_EQ(text.str().find(kPassword1), std::string::npos) << text.str();
    // The delimiter "re" is needed because the pattern itself contains a bracket followed by a
    // quote, which would end a plain raw string. The group captures the text between the quotes.
    const std::regex stamped(R"re(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} rx "(.*)")re");
    std::vector<std::string> commands;
    std::string line;
    while (std::getline(text, line)) {
        std::smatch match;
        // Lines of other kinds are passed over; one with " rx " must match the pattern in full,
        // time stamp included.
        if (line.find(" rx ") == std::string::npos) continue;
        ASSERT_TRUE(std::regex_match(line, match, stamped)) << line;
        commands.push_back(match[1]);
    }
    // Each of the 16 password digits shows as an asterisk while the command and password number
    // "L01" stay readable. CR and LF are logged as the visible characters \r and \n, which keeps
    // each command on one log line.
    EXPECT_EQ(commands,
              (std::vector<std::string>{" ", "L01****************\\r\\n", " ", "V\\r\\n"}));
    unlink(m_options.logPath.c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace orva::sim
