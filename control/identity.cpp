// SPDX-License-Identifier: MIT
// Reader identity and reset.
#include <cstring>
#include <new>

#include "control/call_trace.h"
#include "control/port_closer.h"
#include "protocol/line_protocol.h"
#include "serial/timing.h"

using namespace orva;

namespace {

// The four fields of a version line: manufacturer, product, version, serial.
struct Field {
    std::size_t offset;
    std::size_t length;
};
constexpr Field kVersionFields[4] = {{1, 2}, {3, 2}, {5, 4}, {9, 4}};

}  // namespace

short CORVA_RFIDCtrl::GetVersion(short sPort, BSTR* lpszManufacturer, BSTR* lpszProductNo,
                                 BSTR* lpszVersionNo, BSTR* lpszSerialNo) {
    CallTrace trace(*this, "GetVersion", sPort);
    SetError(RFID_OK);
    PortCloser closer(*this);
    if (SetError(OpenPort(sPort)) != RFID_OK) return m_sError;
    if (SetError(Preamble(kVersionPauseMs)) != RFID_OK) return m_sError;
    if (SetError(SendString(kVersionCommand)) != RFID_OK) return m_sError;

    char line[kVersionCapacity + 1];
    if (SetError(ReadLine(line, kVersionCapacity)) != RFID_OK) return m_sError;
    if (line[0] != 'V' || std::strlen(line) != kVersionLineLength) return SetError(RFID_E_ANSWER);

    // All four strings or none: each is made first, and the caller's strings
    // are replaced only when every one of them exists.
    BSTR* targets[4] = {lpszManufacturer, lpszProductNo, lpszVersionNo, lpszSerialNo};
    BSTR made[4] = {nullptr, nullptr, nullptr, nullptr};
    try {
        for (int i = 0; i < 4; ++i) {
            char field[5];
            std::memcpy(field, line + kVersionFields[i].offset, kVersionFields[i].length);
            field[kVersionFields[i].length] = '\0';
            SetSysString(&made[i], field);
        }
    } catch (const std::bad_alloc&) {
        for (BSTR s : made) SysFreeString(s);
        throw;
    }
    for (int i = 0; i < 4; ++i) {
        SysFreeString(*targets[i]);
        *targets[i] = made[i];
    }
    return SetError(RFID_OK);
}

short CORVA_RFIDCtrl::Reset(short sPort) {
    CallTrace trace(*this, "Reset", sPort);
    SetError(RFID_OK);
    PortCloser closer(*this);
    if (SetError(OpenPort(sPort)) != RFID_OK) return m_sError;
    if (SetError(SendString(kResetCommand)) != RFID_OK) return m_sError;
    // The answer, if any, is only waited for: it changes nothing.
    char reply[kLineCapacity + 1];
    ReadLine(reply, kLineCapacity);
    return m_sError;
}
