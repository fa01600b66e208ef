// SPDX-License-Identifier: MIT
// Continuous reading: InitReader starts the reader's stream of one page and
// keeps the port open, ReadPage takes the next lines from it, CloseReader
// closes the port.
#include <cstring>

#include "control/ORVA_RFIDCtrl.h"
#include "control/call_trace.h"
#include "protocol/line_protocol.h"
#include "serial/timing.h"

using namespace orva;

short CORVA_RFIDCtrl::InitReader(short sPort, short sPage, BOOL bOnlyDifferent, short sPause) {
    CallTrace trace(*this, "InitReader", sPort, sPage, bOnlyDifferent, sPause);
    // Settings and history are taken before any check and stand also when
    // the call then fails.
    m_nPause = sPause;
    m_bOnlyDifferent = bOnlyDifferent;
    m_szLastLine[0] = '\0';
    m_szLastData[0] = '\0';
    m_tLastDelivery = 0;
    m_delivered = false;
    SetError(RFID_OK);

    if (!IsValidPage(sPage)) return SetError(RFID_E_PAGE);
    if (SetError(OpenPort(sPort)) != RFID_OK) return m_sError;
    if (SetError(Preamble(kWakeUpPauseMs)) != RFID_OK) return m_sError;

    PageToHex(sPage, m_szPageHex);
    char command[kCommandBufferSize];
    ComposePageCommand(command, kReadContinuousCommand, m_szPageHex);
    // The port stays open whether the command went out or not.
    return SetError(SendString(command));
}

short CORVA_RFIDCtrl::ReadPage(BSTR* lpszPage) {
    CallTrace trace(*this, "ReadPage");
    char line[kLineCapacity + 1];
    int count = 0;
    for (;;) {
        if (SetError(ReadLine(line, kLineCapacity)) != RFID_OK) return m_sError;

        // The last line read lives across calls: the first line of a call is
        // compared with the last line of the call before.
        const short verdict = JudgeReplyLine(line, m_szLastLine);
        SetError(verdict);
        std::memcpy(m_szLastLine, line, sizeof line);
        ++count;
        if (verdict != RFID_OK) return verdict;
        if (count >= m_sReadCount) break;
    }

    if (!IsValidDataLine(m_szLastLine, m_szPageHex)) return SetError(RFID_E_FORMAT);

    if (m_bOnlyDifferent) {
        if (SameLine(m_szLastLine, m_szLastData)) return SetError(RFID_E_EQUAL);
        std::memcpy(m_szLastData, m_szLastLine, sizeof m_szLastData);
        SetSysString(lpszPage, m_szLastLine + 3);
        return SetError(RFID_OK);
    }

    // Interval mode, on a monotonic clock: a clock set back cannot stall it.
    const std::int64_t now = m_platform->MonotonicMs();
    if (m_delivered && now - m_tLastDelivery < static_cast<std::int64_t>(m_nPause) * 1000) {
        return SetError(RFID_E_INTERVAL);
    }
    SetSysString(lpszPage, m_szLastLine + 3);
    m_tLastDelivery = m_platform->MonotonicMs();
    m_delivered = true;
    return SetError(RFID_OK);
}

void CORVA_RFIDCtrl::CloseReader() {
    CallTrace trace(*this, "CloseReader");
    trace.Outcome("done");
    ClosePort();
}
