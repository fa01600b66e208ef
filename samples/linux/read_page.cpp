// Reads one page of a tag through the reader control, on Linux.
//
//   orva-rfid-read-page DEVICE PAGE
//
// The control opens port numbers, as on Windows; a LinuxCommPlatform maps port 1 onto the
// device (a USB adapter, a /dev/serial/by-id name, or orva-rfid-sim's link).
#include <cstdio>
#include <cstdlib>

#include "control/ORVA_RFIDCtrl.h"
#include "framework/common/host_string.h"
#include "serial/comm_linux.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DEVICE PAGE\n", argv[0]);
        return 64;
    }
    orva::LinuxCommPlatform platform;
    platform.MapPort(1, argv[1]);
    // The platform outlives the control that talks through it.
    CORVA_RFIDCtrl control(platform);
    const short page = static_cast<short>(std::atoi(argv[2]));

    orva::HostString data;
    const short code = control.ReadPageOnce(1, page, &data);
    if (code != RFID_OK) {
        orva::HostString message;
        control.GetErrorMsgEng(&message);
        std::fprintf(stderr, "page %d: %s (%d)", page, message.Utf8().c_str(), code);
        // The operating system's reason, when the port gave one: why it did not open.
        const orva::OsError reason = platform.LastOsError();
        if (reason.code != 0) {
            std::fprintf(stderr, ": %s: %s", reason.device.c_str(),
                         orva::OsErrorText(reason.code).c_str());
        }
        std::fprintf(stderr, "\n");
        return code;
    }
    std::printf("page %d: %s\n", page, data.Utf8().c_str());
    return 0;
}
