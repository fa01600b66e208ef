// SPDX-License-Identifier: MIT
// Login: presents one of a tag's two passwords to the reader.
#include <cstring>

#include "control/call_trace.h"
#include "control/port_closer.h"
#include "protocol/line_protocol.h"

using namespace orva;

namespace {

// The password leaves the control only through the port: the command line
// that carried it is wiped before the stack frame is given up.
void Wipe(char* buffer, std::size_t size) {
    volatile char* p = buffer;
    for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

short LoginResult(const char* reply) {
    if (SameLine(reply, kReplyLoggedIn)) return RFID_OK;
    if (SameLine(reply, kReplyNoTag)) return RFID_E_LOGINNOTAG;
    if (SameLine(reply, kReplyPassword)) return RFID_E_PASSWORD;
    if (SameLine(reply, kReplyFailed)) return RFID_E_LOGIN;
    return RFID_E_LOGINFRAME;
}

}  // namespace

short CORVA_RFIDCtrl::Login(short sPort, short bNo, const char* lpszPassword) {
    CallTrace trace(*this, "Login", sPort, bNo, Secret{lpszPassword});
    SetError(RFID_OK);
    PortCloser closer(*this);
    if (m_sTagType != 0) return SetError(RFID_E_TAGTYPE);
    if (bNo < 0 || bNo > 1) return SetError(RFID_E_PWDNO);
    if (!IsValidHexData(lpszPassword)) return SetError(RFID_E_FORMAT);
    if (SetError(OpenPort(sPort)) != RFID_OK) return m_sError;
    // No pause between the wake-up string and the drain.
    if (SetError(Preamble(0)) != RFID_OK) return m_sError;

    char numberHex[3];
    PageToHex(bNo, numberHex);
    char command[kCommandBufferSize];
    ComposeLoginCommand(command, numberHex, lpszPassword);
    const short sent = SendString(command);
    Wipe(command, sizeof command);
    if (SetError(sent) != RFID_OK) return m_sError;

    char reply[kLineCapacity + 1];
    if (SetError(ReadLine(reply, kLineCapacity)) != RFID_OK) return m_sError;
    return SetError(LoginResult(reply));
}
