// SPDX-License-Identifier: MIT
// Page write: the "W" command, its status reply, and a verifying read.
#include <cctype>
#include <cstring>

#include "control/call_trace.h"
#include "control/port_closer.h"
#include "protocol/line_protocol.h"
#include "serial/timing.h"

using namespace orva;

namespace {

// Digits compared in upper case on both sides: a reader may echo lower case.
bool SameDigits(const char* a, const char* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

short CORVA_RFIDCtrl::WritePage(short sPort, short sPage, const char* lpszPage) {
    CallTrace trace(*this, "WritePage", sPort, sPage, lpszPage);
    SetError(RFID_OK);
    PortCloser closer(*this);
    if (!IsValidPage(sPage)) return SetError(RFID_E_PAGE);
    if (!IsValidHexData(lpszPage)) return SetError(RFID_E_FORMAT);
    if (SetError(OpenPort(sPort)) != RFID_OK) return m_sError;
    if (SetError(Preamble(kWakeUpPauseMs)) != RFID_OK) return m_sError;

    char pageHex[3];
    PageToHex(sPage, pageHex);
    char command[kCommandBufferSize];
    ComposeWriteCommand(command, pageHex, lpszPage);
    if (SetError(SendString(command)) != RFID_OK) return m_sError;
    m_platform->SleepMs(kWriteReplyPauseMs);

    char reply[kLineCapacity + 1];
    if (SetError(ReadLine(reply, kLineCapacity)) != RFID_OK) return m_sError;
    if (SameLine(reply, kReplyFailed)) return SetError(RFID_E_WRITEFAILED);
    if (!SameLine(reply, kReplyWritten) && !SameLine(reply, kReplyNoTag))
        return SetError(RFID_E_WRITE);

    ClosePort();
    char readBack[kLineCapacity + 1] = "";
    if (ReadPageCore(sPort, sPage, readBack, TRUE, 0) != RFID_OK) return m_sError;

    // Tag type 1 keeps only the first half of a page.
    const std::size_t compared = m_sTagType == 0 ? kDataFieldLength : kDataFieldLength / 2;
    if (!SameDigits(readBack, lpszPage, compared)) return SetError(RFID_E_WRITEFAILED);
    return m_sError;
}
