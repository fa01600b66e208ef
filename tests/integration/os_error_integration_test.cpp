// SPDX-License-Identifier: MIT
// The operating system's reason that the Linux platform keeps beside the control's code: what
// each failed open of a port records, and that a port that opens forgets the last one. The
// reason for a vanished device is checked with the hang-up (serial_integration_test.cpp).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "tests/integration/simulated_reader.h"

namespace orva {

using OsErrorIntegrationTest = SimulatedReaderTest;

TEST_F(OsErrorIntegrationTest, EachFailedOpenKeepsItsReasonAndDevice) {
    char file[] = "/tmp/orva-not-a-port-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    CORVA_RFIDCtrl holder(m_platform);
    ASSERT_EQ(holder.OpenPort(1), RFID_OK);

    struct Case {
        const char* what;
        std::string device;
        int error;
    };
    const std::vector<Case> cases = {
        {"missing", "/dev/orva-no-such-device", ENOENT},
        // A second open of a held port: flock refuses it (or, for a user other than root,
        // TIOCEXCL), both the port in use.
        {"held", m_reader->DevicePath(), EBUSY},
        {"a plain file", file, ENOTTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_platform.MapPort(2, c.device);
        EXPECT_EQ(m_control.OpenPort(2), RFID_E_PORTOPEN);
        const OsError reason = m_platform.LastOsError();
        EXPECT_EQ(reason.code, c.error) << OsErrorText(reason.code);
        EXPECT_EQ(reason.device, c.device);
    }
    EXPECT_EQ(OsErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(OsErrorText(EBUSY), "Device or resource busy");

    // The held port opens once it is free, and the reason of the failures before is gone.
    holder.ClosePort();
    EXPECT_EQ(m_control.OpenPort(1), RFID_OK);
    EXPECT_EQ(m_platform.LastOsError().code, 0);
    EXPECT_EQ(m_platform.LastOsError().device, "");
    std::remove(file);
}

}  // namespace orva
