// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "serial/comm_linux.h"

namespace orva {

TEST(SettingsText, ParsesTheControlsLineSettingsAndRefusesWhatWindowsRefuses) {
    struct Case {
        const char* text;
        bool accepted;
        int port;
    };
    // 32767 is the highest port number a short can hold, while 0 and -1 name no port. A missing
    // field and a single extra character at the end are both refused, so the whole text has to
    // match. The port column counts for accepted rows alone.
    const Case cases[] = {
        {"COM1:9600,n,8,1", true, 1},  {"COM32767:9600,n,8,1", true, 32767},
        {"COM0:9600,n,8,1", false, 0}, {"COM-1:9600,n,8,1", false, 0},
        {"COM1:9601,n,8,1", false, 0}, {"COM1:9600,x,8,1", false, 0},
        {"COM1:9600,n,9,1", false, 0}, {"COM1:9600,n,8,3", false, 0},
        {"COM1:9600,n,8", false, 0},   {"COM1:9600,n,8,1x", false, 0},
        {"LPT1:9600,n,8,1", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        ParsedSettings parsed{};
        EXPECT_EQ(ParseSettingsText(c.text, &parsed), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(parsed.port, c.port);
            EXPECT_EQ(parsed.baud, 9600);
            EXPECT_EQ(parsed.parity, 'n');
            EXPECT_EQ(parsed.dataBits, 8);
            EXPECT_EQ(parsed.stopBits, 1);
        }
    }
}

// Ports count from 1 and the ttyS devices from 0, so port 12 becomes ttyS11. A mapping replaces
// the path of its own port and leaves port 2 with the computed one.
TEST(PortMapping, PortNumbersNameTtySUnlessMapped) {
    LinuxCommPlatform platform;
    EXPECT_EQ(platform.DevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(platform.DevicePath(12), "/dev/ttyS11");
    platform.MapPort(1, "/dev/serial/by-id/usb-reader");
    EXPECT_EQ(platform.DevicePath(1), "/dev/serial/by-id/usb-reader");
    EXPECT_EQ(platform.DevicePath(2), "/dev/ttyS1");
}

}  // namespace orva
