// SPDX-License-Identifier: MIT
// Line reading on arbitrary input: whatever the reader sends, ReadLine never
// writes beyond the capacity it was given plus the NUL, and a line it
// accepts fits that capacity.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "control/ORVA_RFIDCtrl.h"
#include "tests/support/comm_fake.h"

using orva::FakeCommPlatform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint32_t capacity = data[0];
    const bool gaps = (data[1] & 1) != 0;
    FakeCommPlatform fake;
    CORVA_RFIDCtrl control(fake);
    if (control.OpenPort(1) != RFID_OK) std::abort();
    // Every other byte late when asked: the reader pausing inside a line.
    fake.FeedIn(std::string(reinterpret_cast<const char*>(data + 2), size - 2), 0.0,
                gaps ? 100.0 : 0.0);

    for (int lines = 0; lines < 64; ++lines) {
        // Exactly capacity + 1 bytes, so that the sanitizer sees any write beyond them.
        std::unique_ptr<char[]> buffer(new char[capacity + 1]);
        const short result = control.ReadLine(buffer.get(), capacity);
        if (result == RFID_OK) {
            if (std::strlen(buffer.get()) > capacity) std::abort();
        } else if (result != RFID_E_READ && result != RFID_E_BUFFER) {
            std::abort();
        }
        if (result == RFID_E_READ) break;
        if (!control.HoldsPort()) std::abort();
    }
    return 0;
}
