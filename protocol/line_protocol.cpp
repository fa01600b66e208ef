#include "protocol/line_protocol.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "control/ORVA_RFIDCtrl.h"

namespace orva {

void ComposePageCommand(char (&out)[kCommandBufferSize], const char* command, const char* pageHex) {
    std::snprintf(out, sizeof out, "%s%s%s\r\n", command, pageHex, pageHex);
}

void ComposeWriteCommand(char (&out)[kCommandBufferSize], const char* pageHex, const char* data) {
    std::snprintf(out, sizeof out, "W%s%s\r\n", pageHex, data);
}

void ComposeLoginCommand(char (&out)[kCommandBufferSize], const char* numberHex,
                         const char* password) {
    std::snprintf(out, sizeof out, "L%s%s\r\n", numberHex, password);
}

bool IsHexDigit(char c) {
    if (c >= '0' && c <= '9') return true;
    const int upper = std::toupper(static_cast<unsigned char>(c));
    return upper >= 'A' && upper <= 'F';
}

bool SameLine(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

short JudgeReplyLine(const char* line, const char* previous) {
    if (SameLine(line, kReplyNoTag)) return RFID_E_NOTAG;
    if (SameLine(line, kReplyFailed)) return RFID_E_COMMAND;
    if (previous[0] != '\0' && !SameLine(line, previous)) return RFID_E_NOTEQUAL;
    return RFID_OK;
}

}  // namespace orva

using namespace orva;

void CORVA_RFIDCtrl::PageToHex(short page, char out[3]) const {
    static const char kDigits[] = "0123456789ABCDEF";
    out[0] = kDigits[(page >> 4) & 0x0F];
    out[1] = kDigits[page & 0x0F];
    out[2] = '\0';
}

BOOL CORVA_RFIDCtrl::IsValidPage(short page) const {
    const short last = m_sTagType == 0 ? 31 : 15;
    return page >= 0 && page <= last ? TRUE : FALSE;
}

BOOL CORVA_RFIDCtrl::IsValidDataLine(const char* line, const char* pageHex) const {
    const char letter = m_sTagType == 0 ? 'G' : 'I';
    if (std::strlen(line) != kDataLineLength) return FALSE;
    if (line[0] != letter) return FALSE;
    if (line[1] != pageHex[0] || line[2] != pageHex[1]) return FALSE;
    for (std::size_t i = 3; i < kDataLineLength; ++i) {
        if (!IsHexDigit(line[i])) return FALSE;
    }
    return TRUE;
}

BOOL CORVA_RFIDCtrl::IsValidHexData(const char* text) const {
    if (std::strlen(text) != kDataFieldLength) return FALSE;
    for (std::size_t i = 0; i < kDataFieldLength; ++i) {
        if (!IsHexDigit(text[i])) return FALSE;
    }
    return TRUE;
}

short CORVA_RFIDCtrl::Preamble(std::uint32_t pauseMs) {
    const short sent = SendString(kWakeUpString);
    if (sent != RFID_OK) return sent;
    if (pauseMs > 0) m_pPlatform->SleepMs(pauseMs);
    return DrainInput();
}
