// SPDX-License-Identifier: MIT
#include "protocol/line_protocol.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "protocol/result_codes.h"

namespace orva {

// Builds the command lines sent to the reader and judges the lines it sends back. PageField turns
// a page number into the two digits that the composers insert and IsDataLine expects in the
// answer. The functions keep no state, so the caller holds the buffers and the previous line.
void ComposePageCommand(char (&out)[kCommandBufferSize], const char* command, const char* pageHex) {
    std::snprintf(out, sizeof out, "%s%s%s\r\n", command, pageHex, pageHex);
}

void ComposeWriteCommand(char (&out)[kCommandBufferSize], const char* pageHex, const char* data) {
    // 1 + 2 + 16 + 2 characters and the NUL fill the 22 bytes exactly; longer fields would cost
    // the line its CR LF.
    std::snprintf(out, sizeof out, "W%s%s\r\n", pageHex, data);
}

void ComposeLoginCommand(char (&out)[kCommandBufferSize], const char* numberHex,
                         const char* password) {
    std::snprintf(out, sizeof out, "L%s%s\r\n", numberHex, password);
}

bool IsHexDigit(char c) {
    if (c >= '0' && c <= '9') return true;
    // The cast keeps bytes above 0x7F from reaching toupper as negative values, which is
    // undefined.
    const int upper = std::toupper(static_cast<unsigned char>(c));
    return upper >= 'A' && upper <= 'F';
}

bool SameLine(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

short JudgeReplyLine(const char* line, const char* previous) {
    // Status lines are tested before the comparison: "N" after a data line gives RFID_E_NOTAG, not
    // RFID_E_NOTEQUAL.
    if (SameLine(line, kReplyNoTag)) return RFID_E_NOTAG;
    if (SameLine(line, kReplyFailed)) return RFID_E_COMMAND;
    if (previous[0] != '\0' && !SameLine(line, previous)) return RFID_E_NOTEQUAL;
    return RFID_OK;
}

void PageField(short page, char* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Page 31 is 0x1F and gives "1F".
    out[0] = kDigits[(page >> 4) & 0x0F];
    out[1] = kDigits[page & 0x0F];
    out[2] = '\0';
}

short LastPage(short tagType) { return tagType == 0 ? 31 : 15; }

char DataLineLetter(short tagType) { return tagType == 0 ? 'G' : 'I'; }

bool IsDataLine(const char* line, char letter, const char* pageHex) {
    // The length test comes first, so the indexing below stays inside the line.
    if (std::strlen(line) != kDataLineLength) return false;
    if (line[0] != letter) return false;
    // Compared with case, unlike the data digits: "1f" does not match "1F".
    if (line[1] != pageHex[0] || line[2] != pageHex[1]) return false;
    for (std::size_t i = 3; i < kDataLineLength; ++i) {
        if (!IsHexDigit(line[i])) return false;
    }
    return true;
}

bool IsHexData(const char* text) {
    if (std::strlen(text) != kDataFieldLength) return false;
    for (std::size_t i = 0; i < kDataFieldLength; ++i) {
        if (!IsHexDigit(text[i])) return false;
    }
    return true;
}

}  // namespace orva
