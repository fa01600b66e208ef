// SPDX-License-Identifier: MIT
// The control's serial operations: open, configure, write, read byte by byte
// and line by line, drain and close, over the platform seam.
#include <cstdio>
#include <cstring>

#include "control/ORVA_RFIDCtrl.h"
#include "serial/timing.h"

using namespace orva;

short CORVA_RFIDCtrl::OpenPort(short sPort) {
    CommSettings settings;
    std::memset(&settings, 0, sizeof settings);
    char text[32];
    std::snprintf(text, sizeof text, "COM%d:9600,n,8,1", static_cast<int>(sPort));
    if (!m_platform->BuildSettings(text, &settings)) return RFID_E_PORTPARAMS;

    // A held port (continuous reading) is closed before the new one is
    // opened: a handle is never overwritten while it is open.
    ClosePort();

    m_hPort = m_platform->Open(sPort);
    m_portLost = false;
    if (m_hPort == INVALID_HANDLE_VALUE || !m_platform->ApplySettings(m_hPort, settings)) {
        ClosePort();
        return RFID_E_PORTOPEN;
    }
    if (!m_platform->SetTimeouts(m_hPort, kNormalTimeouts)) {
        ClosePort();
        return RFID_E_PORTPARAMS;
    }
    return RFID_OK;
}

void CORVA_RFIDCtrl::ClosePort() {
    if (m_hPort != INVALID_HANDLE_VALUE) m_platform->Close(m_hPort);
    m_hPort = INVALID_HANDLE_VALUE;
}

short CORVA_RFIDCtrl::WriteBytes(const void* bytes, std::uint32_t count) {
    if (m_hPort == INVALID_HANDLE_VALUE) return RFID_E_NOHANDLE;
    std::uint32_t written = 0;
    if (!m_platform->Write(m_hPort, bytes, count, &written)) return RFID_E_WRITE;
    return RFID_OK;
}

short CORVA_RFIDCtrl::SendString(const char* text) {
    return WriteBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
}

short CORVA_RFIDCtrl::ReadByte(unsigned char* place) {
    if (m_hPort == INVALID_HANDLE_VALUE) return RFID_E_NOHANDLE;
    std::uint32_t got = 0;
    if (!m_platform->Read(m_hPort, place, 1, &got)) {
        // The device is gone, not merely silent: remembered so that callers
        // that would repeat attempts can give up.
        m_portLost = true;
        return RFID_E_READ;
    }
    return got == 1 ? RFID_OK : RFID_E_READ;
}

short CORVA_RFIDCtrl::ReadLine(char* buffer, std::uint32_t len) {
    std::uint32_t i = 0;
    for (;;) {
        unsigned char b = 0;
        const short code = ReadByte(&b);
        if (code != RFID_OK) return code;
        if (i > len) {
            // len + 1 bytes stored: only a LF can still complete the line.
            if (b != '\n') return RFID_E_BUFFER;
            break;
        }
        if (b == '\n' && i > 0 && buffer[i - 1] == '\r') break;
        buffer[i++] = static_cast<char>(b);
    }
    buffer[i - 1] = '\0';
    return RFID_OK;
}

short CORVA_RFIDCtrl::DrainInput() {
    if (m_hPort == INVALID_HANDLE_VALUE || !m_platform->SetTimeouts(m_hPort, kDrainTimeouts)) {
        ClosePort();
        return RFID_E_PORTPARAMS;
    }
    const std::int64_t start = m_platform->MonotonicMs();
    unsigned char discarded = 0;
    while (ReadByte(&discarded) == RFID_OK) {
        if (m_platform->MonotonicMs() - start >= kDrainLimitMs) break;
    }
    if (!m_platform->SetTimeouts(m_hPort, kNormalTimeouts)) {
        ClosePort();
        return RFID_E_PORTPARAMS;
    }
    return RFID_OK;
}
