// SPDX-License-Identifier: MIT
// Output formatting and the helpers of the commands: JSON strings, terminal-safe text, times,
// serial device discovery and password reading.

#include "tools/orva-rfid/output.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/cli/flat_json.h"
#include "tools/orva-rfid/interrupt.h"
#include "tools/orva-rfid/password.h"
#include "tools/orva-rfid/serial_devices.h"

namespace orva::cli {
namespace {

using testing::ParseFlatJson;

// Each text goes out through Record and back through ParseFlatJson, a separate reader, so an
// escaping mistake in the writer cannot be cancelled by the same mistake on the way back.
TEST(OutputTest, JsonStringsSurviveAnIndependentReader) {
    // The explicit length 5 keeps the NUL and the x behind it. Built from the bare literal, the
    // string would end at the NUL and hold only "nul".
    const std::vector<std::string> texts = {
        "plain",
        "quote \" and backslash \\",
        "tab\t newline\n cr\r",
        std::string("nul\0x", 5),
        "\x01\x1f\x7f",
        "Ungültige Paßwortnummer",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The number is negative so that the sign is covered too, and it follows the text, so a
        // string that ends too early or too late also spoils the field behind it.
        const std::string line = Record("test").Add("value", text).Add("n", -7L).Json();
        const auto json = ParseFlatJson(line);
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(json.has_value()) << line;
        EXPECT_EQ(json->strings.at("command"), "test");
        EXPECT_EQ(json->strings.at("value"), text);
        EXPECT_EQ(json->numbers.at("n"), -7);
    }
}

TEST(OutputTest, InvalidUtf8BecomesAReplacementCharacter) {
    // The literals are split because a hex escape takes every hex digit that follows: "\xFFb"
    // would be read as one escape, not as the byte FF and the letter b. FF occurs nowhere in
    // UTF-8, and EF BF BD is U+FFFD, one for the one bad byte.
    const auto json = ParseFlatJson(Record("test")
                                        .Add("value",
                                             "a\xFF"
                                             "b")
                                        .Json());
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->strings.at("value"),
              "a\xEF\xBF\xBD"
              "b");
}

// The choice has to be made per character, not per byte. The ß in "Größe" is C3 9F, and its second
// byte taken alone would fall among the control codes 80 to 9F. U+009B, stored as C2 9B, is shown
// by its code point as \x9b.
TEST(OutputTest, PrintableTextCannotSteerATerminal) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AB12", "AB12"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\rb\n", "a\\x0db\\x0a"},
        {"\xC2\x9B"
         "31m",
         "\\x9b31m"},  // the single-character CSI, U+009B
        {"Größe", "Größe"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown);
}

// Only the form is checked, since the value depends on the clock and the time zone. regex_match
// needs the whole string to fit, so a missing offset or a "Z" in its place fails.
TEST(OutputTest, TimesAreLocalIso8601WithOffset) {
    const std::string time = LocalIsoTime(std::chrono::system_clock::now());
    EXPECT_TRUE(std::regex_match(
        time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d))")))
        << time;
}

// Patterns set the order first and names second: ttyUSB1 is created before ttyUSB0 but listed
// after it. A link counts as the device it leads to, so usb-reader is dropped as a second ttyUSB0.
// The ttyACM pattern matches nothing and adds nothing.
TEST(SerialDevicesTest, ListsEachDeviceOnceInPatternOrder) {
    // An array, not a pointer to a literal: mkdtemp writes the name it chose over the X's.
    char dir[] = "/tmp/orva-cli-devices-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string base = dir;
    for (const char* name : {"ttyUSB1", "ttyUSB0", "ttyS0"}) std::ofstream(base + "/" + name);
    ASSERT_EQ(mkdir((base + "/by-id").c_str(), 0700), 0);
    // A by-id link to a device already listed, and one to a device of no pattern.
    ASSERT_EQ(symlink("../ttyUSB0", (base + "/by-id/usb-reader").c_str()), 0);
    std::ofstream(base + "/other");
    // A relative link target is resolved from the directory of the link, so from by-id "../other"
    // is the file made just above.
    ASSERT_EQ(symlink("../other", (base + "/by-id/usb-other").c_str()), 0);

    const std::vector<std::string> devices = FindSerialDevices(
        {base + "/ttyS*", base + "/ttyUSB*", base + "/ttyACM*", base + "/by-id/*"});
    EXPECT_EQ(devices, (std::vector<std::string>{base + "/ttyS0", base + "/ttyUSB0",
                                                 base + "/ttyUSB1", base + "/by-id/usb-other"}));
    std::filesystem::remove_all(base);
}

// A sysfs and a /dev/serial/by-id of the test's own, laid out as the kernel and udev lay out
// theirs: a USB adapter (ttyUSB0 under its interface, under the USB device with idVendor,
// idProduct and serial), a UART of the machine (ttyS0 on a platform device) and a terminal
// without hardware (tty1).
class DeviceTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/orva-cli-sysfs-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        base = dir;
        // DescribeDevice is given these two roots, so the test does not depend on the hardware of
        // the machine it runs on.
        roots.sysClassTty = base + "/sys/class/tty";
        roots.serialById = base + "/dev/serial/by-id";
        // The ids belong to the USB device 1-2, while the port sits below its interface 1-2:1.0.
        // Whoever starts at the port directory has to climb two levels to find idVendor.
        const std::string usb = base + "/sys/devices/pci0000:00/usb1/1-2";
        Directory(usb + "/1-2:1.0/ttyUSB0/tty/ttyUSB0");
        // The attributes end in a newline as in sysfs, and the test expects "0403" without it, so
        // the reader has to strip it.
        Write(usb + "/idVendor", "0403\n");
        Write(usb + "/idProduct", "6001\n");
        Write(usb + "/serial", "A10K3Z5M\n");
        Directory(base + "/sys/bus/usb-serial/drivers/ftdi_sio");
        // The driver's name is the last part of the link's target, here ftdi_sio.
        Link(base + "/sys/bus/usb-serial/drivers/ftdi_sio", usb + "/1-2:1.0/ttyUSB0/driver");
        const std::string uart = base + "/sys/devices/platform/serial8250";
        Directory(uart + "/tty/ttyS0");
        Directory(base + "/sys/bus/platform/drivers/serial8250");
        Link(base + "/sys/bus/platform/drivers/serial8250", uart + "/driver");
        Directory(base + "/sys/devices/virtual/tty/tty1");
        Directory(roots.sysClassTty);
        Link(usb + "/1-2:1.0/ttyUSB0/tty/ttyUSB0", roots.sysClassTty + "/ttyUSB0");
        // This link leads back up to the port directory, the one that holds the driver link.
        Link(usb + "/1-2:1.0/ttyUSB0", usb + "/1-2:1.0/ttyUSB0/tty/ttyUSB0/device");
        Link(uart + "/tty/ttyS0", roots.sysClassTty + "/ttyS0");
        Link(uart, uart + "/tty/ttyS0/device");
        // No device link is made for tty1. It is what tells this terminal, expected as kOther,
        // from ttyS0, which has one but no USB ids above it.
        Link(base + "/sys/devices/virtual/tty/tty1", roots.sysClassTty + "/tty1");
        // The device nodes, and udev's stable name of the adapter.
        Directory(base + "/dev/serial/by-id");
        // Empty regular files are enough to exist and be openable. ttyUSB9 gets none and so serves
        // as the missing device.
        for (const char* node : {"ttyUSB0", "ttyS0", "tty1"}) Write(base + "/dev/" + node, "");
        Link(base + "/dev/ttyUSB0", roots.serialById + "/usb-FTDI_FT232R_A10K3Z5M-if00-port0");
    }
    // remove_all removes symbolic links without following them, so the device links that point
    // back up the tree cause no loop.
    void TearDown() override { std::filesystem::remove_all(base); }

    void Directory(const std::string& path) { std::filesystem::create_directories(path); }
    void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // The directory of `link` must exist already, so SetUp calls Directory first. A failed ASSERT
    // returns from this helper only, but GoogleTest then does not run the test's body.
    void Link(const std::string& target, const std::string& link) {
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
    }

    std::string base;
    DeviceRoots roots;
};

TEST_F(DeviceTreeTest, DescribesEachDeviceFromSysfsWithoutOpeningIt) {
    struct Case {
        std::string path;
        DeviceKind kind;
        std::string usbVendor, usbProduct, usbSerial, driver, byId;
    };
    const std::vector<Case> cases = {
        {base + "/dev/ttyUSB0", DeviceKind::kUsb, "0403", "6001", "A10K3Z5M", "ftdi_sio",
         roots.serialById + "/usb-FTDI_FT232R_A10K3Z5M-if00-port0"},
        // The stable name leads to the same device, and says where it leads.
        {roots.serialById + "/usb-FTDI_FT232R_A10K3Z5M-if00-port0", DeviceKind::kUsb, "0403",
         "6001", "A10K3Z5M", "ftdi_sio", ""},
        {base + "/dev/ttyS0", DeviceKind::kSerial, "", "", "", "serial8250", ""},
        {base + "/dev/tty1", DeviceKind::kOther, "", "", "", "", ""},
        {base + "/dev/ttyUSB9", DeviceKind::kMissing, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SerialDevice d = DescribeDevice(c.path, roots, Language::kEnglish);
        EXPECT_EQ(d.device, c.path);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.usbVendor, c.usbVendor);
        EXPECT_EQ(d.usbProduct, c.usbProduct);
        EXPECT_EQ(d.usbSerial, c.usbSerial);
        EXPECT_EQ(d.driver, c.driver);
        EXPECT_EQ(d.byId, c.byId);
        // Both sides are true for a plain path and false for a by-id one: a target is given
        // exactly when the path is the stable link.
        EXPECT_EQ(d.target.empty(), c.path.find("by-id") == std::string::npos);
        // The test's own files: it may open them, and they have an owner.
        EXPECT_EQ(d.mayOpen, c.kind != DeviceKind::kMissing);
        EXPECT_EQ(d.access.owner.empty(), c.kind == DeviceKind::kMissing);
    }
}

// A pipe holding `input`, its writing end left open unless `closeWriter` (so that a reader that
// waits for more would wait for ever).
struct Pipe {
    Pipe(const std::string& input, bool closeWriter) {
        if (pipe(fds) != 0) return;
        // Nobody reads yet, so `input` must fit into the pipe's buffer or this write would block.
        // Empty input writes 0 bytes and counts as ok.
        ok = write(fds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
        if (closeWriter) CloseWriter();
    }
    ~Pipe() {
        close(fds[0]);
        CloseWriter();
    }
    void CloseWriter() {
        if (fds[1] >= 0) close(fds[1]);
        // Marks the end as closed, so that the destructor cannot close the number again after it
        // has been given to another file.
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
    bool ok = false;
};

TEST(PasswordTest, TakesOnlyTheFirstLineOfAPipe) {
    // A line may end in LF, in CR LF or with the pipe, and an empty input is an empty password,
    // not an error. The last case shows that the CR LF does not count against kLongestLine.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0123456789abcdef\nnext line\n", "0123456789abcdef"},
        {"0123456789ABCDEF\r\nnext line\n", "0123456789ABCDEF"},
        {"no line end", "no line end"},
        {"", ""},
        {std::string(SecretBuffer::kLongestLine, 'A') + "\r\nnext line\n",
         std::string(SecretBuffer::kLongestLine, 'A')},
    };
    for (const auto& [input, password] : cases) {
        SCOPED_TRACE(input);
        // With the writer closed, the inputs without a line end reach the end of the pipe, and the
        // read of the rest below cannot block.
        Pipe in(input, true);
        ASSERT_TRUE(in.ok);
        SecretBuffer secret;
        EXPECT_EQ(ReadPassword(in.fds[0], stderr, 0, &secret), PasswordStatus::kRead);
        EXPECT_EQ(std::string(secret.text()), password);
        // Nothing after the first line was consumed.
        char rest[32] = {};
        const ssize_t n = read(in.fds[0], rest, sizeof rest - 1);
        const bool hadMore = input.find("next line") != std::string::npos;
        // At the end of the pipe n is 0 and on an error -1. A negative value would turn into a
        // huge length, hence the test for n > 0.
        EXPECT_EQ(std::string(rest, n > 0 ? n : 0), hadMore ? "next line\n" : "");
        secret.Wipe();
        EXPECT_STREQ(secret.text(), "");
    }
}

// The writer stays open, so a reader that went on to look for the line's end would hang in the
// third case; returning at all is part of the proof.
TEST(PasswordTest, ALineLongerThanTheBufferIsRefusedAtItsFirstByteTooMany) {
    const std::string longest(SecretBuffer::kLongestLine, 'A');
    // A CR just past the longest line may still belong to a CR LF, so only the B after it settles
    // the second case. NUL bytes have to be counted as read, since a length taken from the text
    // would stay 0.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a byte too many", longest + "B\nnext line\n"},
        {"a CR that ends no line", longest + "\rB\n"},
        {"NUL bytes without end", std::string(4096, '\0')},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        Pipe in(input, false);
        ASSERT_TRUE(in.ok);
        SecretBuffer secret;
        EXPECT_EQ(ReadPassword(in.fds[0], stderr, 0, &secret), PasswordStatus::kTooLong);
        EXPECT_STREQ(secret.text(), "");
    }
}

// The whole line is ready in the pipe, so the flag must be looked at before the bytes. The
// handlers have to be installed before raise(), or SIGINT would kill the child. Exit code 0 stands
// for both conditions: interrupted, and no password left in the buffer.
TEST(PasswordTest, AnInterruptEndsTheLineEvenWithBytesWaiting) {
    // In a child process of its own: the interrupt flag, once raised, stays raised.
    EXPECT_EXIT(
        {
            Pipe in("0123456789ABCDEF\n", false);
            InstallInterruptHandlers();
            raise(SIGINT);
            SecretBuffer secret;
            const bool interrupted =
                ReadPassword(in.fds[0], stderr, 0, &secret) == PasswordStatus::kInterrupted;
            std::exit(interrupted && secret.text()[0] == '\0' ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orva::cli
