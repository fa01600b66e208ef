// SPDX-License-Identifier: MIT
// The line protocol spoken with the reader: the fixed strings, the
// composition of every command line, and the reply lines the control knows.
#pragma once

#include <cstddef>

namespace orva {

// The single space that opens every transaction (wake-up) and ends the reply
// stream of a single page read (stop). Neither carries CR LF.
constexpr const char* kWakeUpString = " ";
constexpr const char* kStopString = " ";
constexpr const char* kVersionCommand = "V\r\n";
constexpr const char* kResetCommand = "Z\r\n";
constexpr const char* kReadOnceCommand = "R02";
constexpr const char* kReadContinuousCommand = "R03";

// Status replies, compared with whole lines, case included.
constexpr const char* kReplyNoTag = "N";
constexpr const char* kReplyFailed = "F";
constexpr const char* kReplyPassword = "P";
constexpr const char* kReplyLoggedIn = "L";
constexpr const char* kReplyWritten = "W";

// Lengths of the replies with a fixed form.
constexpr std::size_t kDataLineLength = 19;  // letter, page field, 16 digits
constexpr std::size_t kDataFieldLength = 16;
constexpr std::size_t kVersionLineLength = 13;

// Room for the longest command line ("W" or "L": 19 characters and CR LF) and its NUL.
constexpr std::size_t kCommandBufferSize = 22;

// "R02" or "R03", the page field twice, CR LF.
void ComposePageCommand(char (&out)[kCommandBufferSize], const char* command, const char* pageHex);
// "W", the page field, the 16 data digits as given, CR LF.
void ComposeWriteCommand(char (&out)[kCommandBufferSize], const char* pageHex, const char* data);
// "L", the password-number field, the 16 password digits as given, CR LF.
void ComposeLoginCommand(char (&out)[kCommandBufferSize], const char* numberHex,
                         const char* password);

// The digit test: 0-9, A-F, a-f; nothing else, bytes above 0x7F included.
bool IsHexDigit(char c);

bool SameLine(const char* a, const char* b);

// The verdict on one line of a page read's reply stream: RFID_E_NOTAG for the
// "N" line, RFID_E_COMMAND for the "F" line, RFID_E_NOTEQUAL for a line that
// differs from the line before it, RFID_OK otherwise. An empty previous line
// stands for "none yet": the first line is compared with nothing. Which line
// counts as the one before belongs to the caller (the single read starts afresh
// with every attempt; continuous reading carries it across calls).
short JudgeReplyLine(const char* line, const char* previous);

// The page field of a page number: its low byte as two uppercase hexadecimal
// digits and a NUL, three bytes at out.
void PageField(short page, char* out);

// The highest page of a tag type: 31 for type 0, 15 for type 1.
short LastPage(short tagType);

// The letter that opens a data line of a tag type: "G" for type 0, "I" for type 1.
char DataLineLetter(short tagType);

// A data line: the letter, the page field as given, 16 hexadecimal digits, nothing more.
bool IsDataLine(const char* line, char letter, const char* pageHex);

// Exactly 16 hexadecimal digits.
bool IsHexData(const char* text);

}  // namespace orva
