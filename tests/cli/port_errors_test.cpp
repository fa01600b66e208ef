// SPDX-License-Identifier: MIT
// The tool's failure line when a port does not open: the control's message and code, then the
// device, the operating system's reason and what to do about it, on one line, and the same as
// fields of the JSON error record. Each case is a real failure of open(): a missing device, a
// device another program holds, a device the user may not open.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "protocol/result_codes.h"
#include "serial/comm_linux.h"
#include "simulator/reader_simulator.h"
#include "tests/cli/flat_json.h"
#include "tests/cli/tool_process.h"

namespace orva::cli::testing {
namespace {

namespace fs = std::filesystem;
using orva::sim::ReaderSimulator;
using orva::testing::ChildProcess;

const char kSetpriv[] = "/usr/bin/setpriv";
constexpr int kExitNoReader = 69;
constexpr int kNobody = 65534;

const char kNotFound[] = "'orva-rfid scan' lists the readers it finds";
const char kInUse[] = "another program holds the port";

// The user and group names of a path's owner.
std::pair<std::string, std::string> OwnerAndGroup(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    const passwd* user = getpwuid(info.st_uid);
    const group* grp = getgrgid(info.st_gid);
    return {user != nullptr ? user->pw_name : std::to_string(info.st_uid),
            grp != nullptr ? grp->gr_name : std::to_string(info.st_gid)};
}

std::string FailureLine(const std::string& message, const std::string& device,
                        const std::string& reason, const std::string& hint) {
    return "orva-rfid: " + message + " (10): " + device + ": " + reason + " \u2014 " + hint + "\n";
}

struct Case {
    const char* what;
    bool asNobody;
    mode_t mode;  // of the pseudo-terminal
    bool held;    // by the test, with the control's exclusive open
    int error;
    std::string reason;
    std::string hint;
    std::string scanReason;  // in scan's words
};

// A reader on a pseudo-terminal that the test can hold open itself, as another program that
// uses the control would: with its exclusive open (flock and TIOCEXCL).
class PortErrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/orva-port-errors-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        std::string error;
        ASSERT_TRUE(m_reader.Start(&error)) << error;
    }
    void TearDown() override {
        if (m_held != INVALID_HANDLE_VALUE) m_holder.Close(m_held);
        m_reader.Stop();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    const std::string& Device() const { return m_reader.DevicePath(); }

    // The pseudo-terminal's mode and holder as the case has them.
    void Prepare(const Case& c) {
        ASSERT_EQ(chmod(Device().c_str(), c.mode), 0);
        if (c.held && m_held == INVALID_HANDLE_VALUE) HoldThePort();
        if (!c.held && m_held != INVALID_HANDLE_VALUE) {
            m_holder.Close(m_held);
            m_held = INVALID_HANDLE_VALUE;
        }
    }

    void HoldThePort() {
        m_holder.MapPort(1, Device());
        m_held = m_holder.Open(1);
        ASSERT_NE(m_held, INVALID_HANDLE_VALUE);
    }

    // The tool as the unprivileged user nobody: a copy that nobody may run, started through
    // setpriv. False (and the test skipped) where that cannot be.
    bool CanRunAsNobody() {
        if (geteuid() != 0 || access(kSetpriv, X_OK) != 0) return false;
        const fs::path copy = m_dir / "orva-rfid";
        std::error_code error;
        fs::copy_file(ORVA_RFID_PATH, copy, fs::copy_options::overwrite_existing, error);
        if (error) return false;
        chmod(m_dir.c_str(), 0755);
        chmod(copy.c_str(), 0755);
        m_nobodyTool = copy.string();
        return true;
    }

    ToolProcess::Result Run(bool asNobody, const std::vector<std::string>& args) {
        std::vector<std::string> argv;
        if (asNobody) {
            argv = {"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                    "--clear-groups", m_nobodyTool};
        }
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess child(asNobody ? kSetpriv : ORVA_RFID_PATH, argv);
        child.CloseStdin();
        ToolProcess::Result result;
        result.status = child.Wait(10000);
        result.out = child.Out();
        result.err = child.Err();
        return result;
    }

    fs::path m_dir;
    ReaderSimulator m_reader;
    LinuxCommPlatform m_holder;
    HANDLE m_held = INVALID_HANDLE_VALUE;
    std::string m_nobodyTool;
};

// The cases of a port that does not open, for the pseudo-terminal `device`: held by another
// program, or not to be opened by the user, whose hint names what helps for this device.
std::vector<Case> RefusedPorts(const std::string& device) {
    const auto [owner, group] = OwnerAndGroup(device);
    return {
        // As root, TIOCEXCL lets the open through and the lock refuses it (EWOULDBLOCK).
        {"held, lock refuses", false, 0620, true, EBUSY, "Device or resource busy", kInUse, "busy"},
        // For anybody else open() itself refuses a device with TIOCEXCL set.
        {"held, open refuses", true, 0666, true, EBUSY, "Device or resource busy", kInUse, "busy"},
        // Joining the device's group helps where the group may read and write it...
        {"no permission, the group may", true, 0660, false, EACCES, "Permission denied",
         "add your user to the '" + group + "' group and log in again", "permission"},
        // ... and does not where only the owner may.
        {"no permission, only the owner may", true, 0600, false, EACCES, "Permission denied",
         "only " + owner + " may open it (mode 0600, group " + group + ")", "permission"},
    };
}

TEST_F(PortErrorTest, APortThatDoesNotOpenSaysWhyAndWhatToDo) {
    for (const Case& c : RefusedPorts(Device())) {
        SCOPED_TRACE(c.what);
        if (c.asNobody && !CanRunAsNobody()) {
            GTEST_SKIP() << "running the tool as nobody needs root and " << kSetpriv;
        }
        Prepare(c);

        const auto text = Run(c.asNobody, {"--port", Device(), "read", "5"});
        EXPECT_EQ(text.status, RFID_E_PORTOPEN) << text.err;
        EXPECT_EQ(text.err, FailureLine("Port not opened", Device(), c.reason, c.hint));
        EXPECT_EQ(text.out, "");

        const auto json = Run(c.asNobody, {"--json", "--port", Device(), "read", "5"});
        EXPECT_EQ(json.status, RFID_E_PORTOPEN);
        const auto record = ParseFlatJson(json.out.substr(0, json.out.find('\n')));
        ASSERT_TRUE(record.has_value()) << json.out;
        EXPECT_TRUE(record->flags.at("error"));
        EXPECT_EQ(record->numbers.at("code"), RFID_E_PORTOPEN);
        EXPECT_EQ(record->strings.at("name"), "RFID_E_PORTOPEN");
        EXPECT_EQ(record->strings.at("message"), "Port not opened");
        EXPECT_EQ(record->strings.at("device"), Device());
        EXPECT_EQ(record->strings.at("os_error"), c.reason);
        EXPECT_EQ(record->numbers.at("os_error_code"), c.error);
        EXPECT_EQ(record->strings.at("hint"), c.hint);
    }
    // Nothing reached the reader: each open failed before a byte was written.
    EXPECT_TRUE(m_reader.ReceivedCommands().empty());
}

// scan on a device that another program holds and on one the user may not open: each says
// so for that device, in text and in the error object's reason.
TEST_F(PortErrorTest, ScanSaysPerDeviceThatItIsBusyOrForbidden) {
    for (const Case& c : RefusedPorts(Device())) {
        SCOPED_TRACE(c.what);
        if (c.asNobody && !CanRunAsNobody()) {
            GTEST_SKIP() << "running the tool as nobody needs root and " << kSetpriv;
        }
        Prepare(c);
        const auto text = Run(c.asNobody, {"scan", Device()});
        EXPECT_EQ(text.status, kExitNoReader) << text.err;
        EXPECT_EQ(text.err, "orva-rfid: " + Device() + ": " +
                                (c.scanReason == "busy" ? "busy" : "permission denied") +
                                ": Port not opened (10): " + c.reason + " \u2014 " + c.hint +
                                "\norva-rfid: no reader answered on 1 device\n");

        const auto json = Run(c.asNobody, {"--json", "scan", Device()});
        EXPECT_EQ(json.status, kExitNoReader);
        const auto record = ParseFlatJson(json.out.substr(0, json.out.find('\n')));
        ASSERT_TRUE(record.has_value()) << json.out;
        EXPECT_EQ(record->strings.at("command"), "scan");
        EXPECT_EQ(record->strings.at("device"), Device());
        EXPECT_EQ(record->strings.at("reason"), c.scanReason);
        EXPECT_EQ(record->numbers.at("os_error_code"), c.error);
        EXPECT_EQ(record->strings.at("hint"), c.hint);
    }
    EXPECT_TRUE(m_reader.ReceivedCommands().empty());
}

TEST_F(PortErrorTest, AMissingDeviceSaysSoInEitherLanguage) {
    const std::string missing = (m_dir / "no-such-reader").string();
    const auto english = Run(false, {"--port", missing, "version"});
    EXPECT_EQ(english.status, RFID_E_PORTOPEN);
    EXPECT_EQ(english.err,
              FailureLine("Port not opened", missing, "No such file or directory", kNotFound));

    // The control's German message; the system's reason as the system gives it.
    const auto german = Run(false, {"--lang", "de", "--port", missing, "version"});
    EXPECT_EQ(german.status, RFID_E_PORTOPEN);
    EXPECT_EQ(german.err, FailureLine("Schnittstelle konnte nicht ge\u00f6ffnet werden", missing,
                                      "No such file or directory",
                                      "'orva-rfid scan' listet die gefundenen Reader auf"));

    const auto json = Run(false, {"--json", "--port", missing, "version"});
    const auto record = ParseFlatJson(json.out.substr(0, json.out.find('\n')));
    ASSERT_TRUE(record.has_value()) << json.out;
    EXPECT_EQ(record->strings.at("command"), "version");
    EXPECT_EQ(record->strings.at("device"), missing);
    EXPECT_EQ(record->strings.at("os_error"), "No such file or directory");
    EXPECT_EQ(record->numbers.at("os_error_code"), ENOENT);
    EXPECT_EQ(record->strings.at("hint"), kNotFound);
}

TEST_F(PortErrorTest, AFailureWithoutAReasonOfTheSystemNamesTheDevice) {
    // The port opens; the tag is missing: the control's line and the device, no reason fields.
    m_reader.RemoveTag();
    const auto text = Run(false, {"--port", Device(), "read", "5"});
    EXPECT_EQ(text.status, RFID_E_NOTAG);
    EXPECT_EQ(text.err, "orva-rfid: No Tag availabel (7): " + Device() + "\n");
    const auto json = Run(false, {"--json", "--port", Device(), "read", "5"});
    const auto record = ParseFlatJson(json.out.substr(0, json.out.find('\n')));
    ASSERT_TRUE(record.has_value()) << json.out;
    EXPECT_EQ(record->numbers.at("code"), RFID_E_NOTAG);
    EXPECT_EQ(record->strings.at("device"), Device());
    EXPECT_EQ(record->strings.count("os_error"), 0u);
    EXPECT_EQ(record->strings.count("hint"), 0u);
}

}  // namespace
}  // namespace orva::cli::testing
