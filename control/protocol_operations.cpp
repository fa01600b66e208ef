// SPDX-License-Identifier: MIT
// The control's line-protocol operations: the page and data checks, which
// depend on the tag type it is set to, and the preamble that opens every
// transaction on its port.
#include "control/ORVA_RFIDCtrl.h"
#include "protocol/line_protocol.h"
#include "serial/timing.h"

using namespace orva;

void CORVA_RFIDCtrl::PageToHex(short page, char out[3]) const { PageField(page, out); }

BOOL CORVA_RFIDCtrl::IsValidPage(short page) const {
    return page >= 0 && page <= LastPage(m_sTagType) ? TRUE : FALSE;
}

BOOL CORVA_RFIDCtrl::IsValidDataLine(const char* line, const char* pageHex) const {
    return IsDataLine(line, DataLineLetter(m_sTagType), pageHex) ? TRUE : FALSE;
}

BOOL CORVA_RFIDCtrl::IsValidHexData(const char* text) const {
    return IsHexData(text) ? TRUE : FALSE;
}

short CORVA_RFIDCtrl::Preamble(std::uint32_t pauseMs) {
    const short sent = SendString(kWakeUpString);
    if (sent != RFID_OK) return sent;
    if (pauseMs > 0) m_platform->SleepMs(pauseMs);
    return DrainInput();
}
