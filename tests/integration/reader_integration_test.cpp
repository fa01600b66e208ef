// SPDX-License-Identifier: MIT
//
// orva::Reader against the simulated reader on a pseudo-terminal, through its public header
// alone: the transactions with their strings, the control's codes with both messages, and the
// system's reason with the device when a port fails.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "reader/reader.h"
#include "simulator/reader_simulator.h"

namespace orva {
namespace {

class ReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::Options options;
        options.version = "VXY0207315678";
        m_sim = std::make_unique<sim::ReaderSimulator>(options);
        std::string error;
        ASSERT_TRUE(m_sim->Start(&error)) << error;
        m_reader = std::make_unique<Reader>(m_sim->DevicePath());
    }

    std::string TagPage(int page) const { return m_sim->CurrentTag()->pages[page]; }

    std::unique_ptr<sim::ReaderSimulator> m_sim;
    std::unique_ptr<Reader> m_reader;
};

TEST_F(ReaderTest, TransactionsTakeAndReturnTheTagsStrings) {
    Reader& reader = *m_reader;
    EXPECT_EQ(reader.Device(), m_sim->DevicePath());

    const Outcome<std::string> page = reader.ReadPage(5);
    ASSERT_TRUE(page) << page.Describe();
    EXPECT_EQ(page.Code(), 0);
    EXPECT_EQ(page.Name(), "RFID_OK");
    EXPECT_EQ(page.Message(), "OK");
    EXPECT_FALSE(page.HasOsReason());
    EXPECT_EQ(*page, TagPage(5));

    const Result written = reader.WritePage(7, "00112233aabbccdd");
    ASSERT_TRUE(written) << written.Describe();
    EXPECT_EQ(TagPage(7), "00112233aabbccdd");
    const Outcome<std::string> back = reader.ReadPageWait(7, 2);
    ASSERT_TRUE(back) << back.Describe();
    EXPECT_EQ(back.Value(), "00112233aabbccdd");

    EXPECT_TRUE(reader.Login(0, m_sim->CurrentTag()->passwords[0]));
    const Outcome<ReaderVersion> version = reader.Version();
    ASSERT_TRUE(version) << version.Describe();
    EXPECT_EQ(version->manufacturer, "XY");
    EXPECT_EQ(version->product, "02");
    EXPECT_EQ(version->version, "0731");
    EXPECT_EQ(version->serial, "5678");
    EXPECT_TRUE(reader.Reset());

    // A moved reader keeps the device and goes on working.
    Reader moved = std::move(reader);
    EXPECT_EQ(moved.Device(), m_sim->DevicePath());
    EXPECT_EQ(*moved.ReadPage(7), "00112233aabbccdd");
    // Every transaction has closed the device again.
    EXPECT_TRUE(m_sim->WaitForHostOpenCount(0, 2000));
}

TEST_F(ReaderTest, ContinuousReadingHoldsTheDeviceUntilStopped) {
    ASSERT_TRUE(m_reader->StartReading(4, true, 0));
    const Outcome<std::string> first = m_reader->NextPage();
    ASSERT_TRUE(first) << first.Describe();
    EXPECT_EQ(*first, TagPage(4));
    // Only different data: the same page again is code 21, with no data.
    const Outcome<std::string> again = m_reader->NextPage();
    EXPECT_EQ(again.Code(), 21);
    EXPECT_EQ(again.Name(), "RFID_E_EQUAL");
    EXPECT_EQ(*again, "");
    EXPECT_EQ(m_sim->HostOpenCount(), 1);
    m_reader->StopReading();
    EXPECT_TRUE(m_sim->WaitForHostOpenCount(0, 2000));
}

// Each failure that the control judges without the system: its code, name and messages, and
// no reason. Numbers beyond the control's range are not wrapped onto valid ones (65541 would
// be page 5, 65536 password 0).
TEST_F(ReaderTest, ControlFailuresCarryCodeNameAndBothMessages) {
    struct Case {
        const char* what;
        std::function<Result(Reader&)> call;
        int code;
        const char* name;
        const char* english;
        const char* german;  // UTF-8
    };
    const std::vector<Case> cases = {
        {"no tag",
         [this](Reader& r) {
             m_sim->RemoveTag();
             return Result(r.ReadPage(5));
         },
         7, "RFID_E_NOTAG", "No Tag availabel", "Kein Tag vorhanden"},
        {"page of no tag type", [](Reader& r) { return Result(r.ReadPage(32)); }, 11, "RFID_E_PAGE",
         "Invalid page", "Ung\xC3\xBCltige Page"},
        {"page beyond the range", [](Reader& r) { return Result(r.ReadPage(65541)); }, 11,
         "RFID_E_PAGE", "Invalid page", "Ung\xC3\xBCltige Page"},
        {"tag type 1 has 16 pages",
         [](Reader& r) {
             EXPECT_FALSE(r.SetTagType(2));
             EXPECT_TRUE(r.SetTagType(1));
             return r.WritePage(16, "0123456789ABCDEF");
         },
         11, "RFID_E_PAGE", "Invalid page", "Ung\xC3\xBCltige Page"},
        {"password number", [](Reader& r) { return r.Login(65536, "0000000000000000"); }, 15,
         "RFID_E_PWDNO", "Invalid password number (valid: 0 or 1)",
         "Ung\xC3\xBCltige Pa\xC3\x9Fwortnummer (g\xC3\xBCltig: 0 oder 1)"},
        {"wrong password", [](Reader& r) { return r.Login(1, "0123456789ABCDEF"); }, 17,
         "RFID_E_PASSWORD", "Wrong password or login failed",
         "Falsches Pa\xC3\x9Fwort oder Login fehlgeschlagen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reader reader(m_sim->DevicePath());
        const Result result = c.call(reader);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.Code(), c.code);
        EXPECT_EQ(result.Name(), c.name);
        EXPECT_EQ(result.Message(), c.english);
        EXPECT_EQ(result.Message(Language::kGerman), c.german);
        EXPECT_FALSE(result.HasOsReason());
        EXPECT_EQ(result.Device(), "");
        EXPECT_EQ(result.Describe(), std::string(c.english) + " (" + std::to_string(c.code) + ")");
        m_sim->ReinsertTag();
    }
}

// A device that does not open: the control's "Port not opened" with the system's reason for
// that device, in both languages.
TEST_F(ReaderTest, APortThatDoesNotOpenSaysWhy) {
    char file[] = "/tmp/orva-reader-not-a-port-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    // The simulated reader held by continuous reading of another Reader.
    Reader holder(m_sim->DevicePath());
    ASSERT_TRUE(holder.StartReading(1, false, 0));

    struct Case {
        const char* what;
        std::string device;
        int error;
    };
    const std::vector<Case> cases = {
        {"missing", "/dev/orva-no-such-device", ENOENT},
        {"held", m_sim->DevicePath(), EBUSY},
        {"a plain file", file, ENOTTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reader reader(c.device);
        const Outcome<std::string> page = reader.ReadPage(5);
        EXPECT_EQ(page.Code(), 10);
        EXPECT_EQ(page.Name(), "RFID_E_PORTOPEN");
        EXPECT_EQ(*page, "");
        ASSERT_TRUE(page.HasOsReason());
        EXPECT_EQ(page.OsErrorCode(), c.error);
        EXPECT_EQ(page.OsErrorText(), std::strerror(c.error));
        EXPECT_EQ(page.Device(), c.device);
        EXPECT_FALSE(page.InputTakenByAnother());
        EXPECT_EQ(page.Describe(),
                  "Port not opened (10): " + c.device + ": " + std::strerror(c.error));
        EXPECT_EQ(page.Describe(Language::kGerman),
                  "Schnittstelle konnte nicht ge\xC3\xB6"
                  "ffnet werden (10): " +
                      c.device + ": " + std::strerror(c.error));
    }
    std::remove(file);
}

// A reader that vanishes in the middle of a wait: "Error reading data" at once, with the
// system's reason for the device.
TEST_F(ReaderTest, AVanishedReaderSaysWhy) {
    m_sim->RemoveTag();
    m_sim->SetFault(sim::Fault::kHangup);
    const Outcome<std::string> page = m_reader->ReadPageWait(5, 0);
    EXPECT_EQ(page.Code(), 12);
    EXPECT_EQ(page.Message(), "Error reading data");
    EXPECT_EQ(page.OsErrorCode(), EIO);
    EXPECT_EQ(page.Device(), m_sim->DevicePath());
    EXPECT_EQ(page.Describe(),
              "Error reading data (12): " + m_sim->DevicePath() + ": " + std::strerror(EIO));
}

}  // namespace
}  // namespace orva
