// SPDX-License-Identifier: MIT
//
// Reads one page of a tag through orva::Reader, on Linux.
//
//   orva-rfid-read-page DEVICE PAGE
//
// DEVICE is the reader's serial device: a USB adapter (/dev/ttyUSB0), a /dev/serial/by-id
// name, or orva-rfid-sim's link. On a failure it says the control's message and code and, when
// the device gave one, the operating system's reason.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reader/reader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DEVICE PAGE\n", argv[0]);
        return 64;
    }
    orva::Reader reader(argv[1]);
    const int page = std::atoi(argv[2]);

    const orva::Outcome<std::string> data = reader.ReadPage(page);
    if (!data) {
        // "Port not opened (10): /dev/ttyUSB0: Permission denied"
        std::fprintf(stderr, "page %d: %s\n", page, data.Describe().c_str());
        return data.Code();
    }
    std::printf("page %d: %s\n", page, data->c_str());
    return 0;
}
