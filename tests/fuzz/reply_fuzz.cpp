// SPDX-License-Identifier: MIT
// Reply judging on arbitrary replies: every transaction ends with a code of
// the table, keeps it as the last error, leaves no port open (but continuous
// reading), touches the host's strings only on success, and hands on only
// what has the form of its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control/ORVA_RFIDCtrl.h"
#include "framework/common/host_string.h"
#include "tests/support/comm_fake.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool IsHex16(const std::string& s) {
    if (s.size() != 16) return false;
    for (char c : s) {
        if (std::strchr("0123456789abcdefABCDEF", c) == nullptr) return false;
    }
    return true;
}

}  // namespace

using orva::FakeCommPlatform;
using orva::HostString;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int transaction = data[0] % 6;
    const short readCount = static_cast<short>(static_cast<std::int8_t>(data[1]));
    const short tagType = data[2] & 1;
    const std::string reply(reinterpret_cast<const char*>(data + 3), size - 3);

    FakeCommPlatform fake;
    CORVA_RFIDCtrl control(fake);
    control.SetTagType(tagType);
    control.SetReadCount(readCount);
    // The reader answers every command line (not the wake-up or stop string)
    // with the fuzzed bytes.
    fake.onWrite = [&fake, &reply](const std::string& w) {
        if (w.size() > 1) fake.FeedIn(reply, 1.0, 0.5);
    };

    HostString a("keep"), b("keep"), c("keep"), d("keep");
    short result = 0;
    switch (transaction) {
        case 0:
            result = control.ReadPageOnce(1, 5, &a);
            break;
        case 1:
            result = control.ReadPageWait(1, 5, &a, 2);
            break;
        case 2:
            result = control.WritePage(1, 5, "0123456789abcdef");
            break;
        case 3:
            result = control.Login(1, 1, "0123456789abcdef");
            break;
        case 4:
            result = control.GetVersion(1, &a, &b, &c, &d);
            break;
        case 5:
            Require(control.InitReader(1, 5, (data[2] & 2) ? TRUE : FALSE, 0) == RFID_OK);
            for (int i = 0; i < 8; ++i) {
                HostString page("keep");
                result = control.ReadPage(&page);
                Require(result == control.LastError());
                Require(result >= 0 && result <= kRfidLastCode);
                Require(result == RFID_OK ? IsHex16(page.Utf8()) : page.Utf8() == "keep");
                Require(control.HoldsPort());
            }
            control.CloseReader();
            return 0;
    }
    Require(result >= 0 && result <= kRfidLastCode);
    Require(result == control.LastError());
    Require(!fake.IsOpen());
    if (result != RFID_OK) {
        Require(a.Utf8() == "keep" && b.Utf8() == "keep" && c.Utf8() == "keep" &&
                d.Utf8() == "keep");
    } else if (transaction <= 1) {
        Require(IsHex16(a.Utf8()));
    } else if (transaction == 4) {
        // The twelve characters of the version line, counted as the host sees
        // them: one BSTR character per byte, whatever its UTF-8 length.
        Require(SysStringLen(a.get()) + SysStringLen(b.get()) + SysStringLen(c.get()) +
                    SysStringLen(d.get()) ==
                12);
    }
    return 0;
}
