// SPDX-License-Identifier: MIT
// Single page read: ReadPageOnce, ReadPageWait and their read engine.
#include <climits>
#include <cstring>

#include "control/call_trace.h"
#include "control/port_closer.h"
#include "protocol/line_protocol.h"
#include "serial/timing.h"

using namespace orva;

short CORVA_RFIDCtrl::ReadAttempt(const char* pageHex, int* lineCount, char* lpszData) {
    char line[kLineCapacity + 1];
    char previous[kLineCapacity + 1] = "";
    for (;;) {
        const short read = ReadLine(line, kLineCapacity);
        if (read != RFID_OK) return read;

        // Each attempt starts afresh: its first line is compared with nothing.
        const short verdict = JudgeReplyLine(line, previous);
        // The count belongs to the whole call: failed attempts' lines count too.
        if (*lineCount < INT_MAX) ++*lineCount;
        std::memcpy(previous, line, sizeof line);
        if (verdict != RFID_OK) return verdict;
        if (*lineCount < m_sReadCount) continue;

        if (!IsValidDataLine(line, pageHex)) return RFID_E_FORMAT;
        std::memcpy(lpszData, line + 3, kDataFieldLength);
        lpszData[kDataFieldLength] = '\0';
        return RFID_OK;
    }
}

short CORVA_RFIDCtrl::ReadPageCore(short sPort, short sPage, char* lpszData, BOOL bOnce,
                                   short sTimeout) {
    SetError(RFID_OK);
    PortCloser closer(*this);
    if (!IsValidPage(sPage)) return SetError(RFID_E_PAGE);
    if (SetError(OpenPort(sPort)) != RFID_OK) return m_sError;
    if (SetError(Preamble(kWakeUpPauseMs)) != RFID_OK) return m_sError;

    char pageHex[3];
    PageToHex(sPage, pageHex);
    char command[kCommandBufferSize];
    ComposePageCommand(command, kReadOnceCommand, pageHex);
    if (SetError(SendString(command)) != RFID_OK) return m_sError;

    // The time limit counts on a monotonic clock from the moment the command
    // went out; it is tested only between attempts.
    const std::int64_t start = m_platform->MonotonicMs();
    const std::int64_t limitMs = static_cast<std::int64_t>(sTimeout) * 1000;
    int lineCount = 0;
    for (;;) {
        const short attempt = SetError(ReadAttempt(pageHex, &lineCount, lpszData));
        if (bOnce) break;
        // A vanished device will not come back within this call.
        if (attempt != RFID_OK && m_portLost) break;
        if (sTimeout != 0) {
            const bool inTime = m_platform->MonotonicMs() - start < limitMs;
            if (!inTime) {
                SetError(RFID_E_TIMEOUT);
                break;
            }
        }
        if (attempt == RFID_OK) break;
    }
    SendString(kStopString);
    return m_sError;
}

short CORVA_RFIDCtrl::ReadPageWait(short sPort, short sPage, BSTR* lpszPage, short sTimeout) {
    CallTrace trace(*this, "ReadPageWait", sPort, sPage, sTimeout);
    char data[kLineCapacity + 1] = "";
    const short result = ReadPageCore(sPort, sPage, data, FALSE, sTimeout);
    if (result == RFID_OK) SetSysString(lpszPage, data);
    return result;
}

short CORVA_RFIDCtrl::ReadPageOnce(short sPort, short sPage, BSTR* lpszPage) {
    CallTrace trace(*this, "ReadPageOnce", sPort, sPage);
    char data[kLineCapacity + 1] = "";
    const short result = ReadPageCore(sPort, sPage, data, TRUE, 0);
    if (result == RFID_OK) SetSysString(lpszPage, data);
    return result;
}
