// SPDX-License-Identifier: MIT
// Result codes of every operation of the control; 0 is success. The last
// error m_sError always holds one of these.
//
// ORVA_RESULT_CODES (protocol/result_code_table.h) is the one table of the
// codes. The constants below, the message lookup, the constants of the host
// languages and every other list of the codes are made from it.
#pragma once

#include "protocol/result_code_table.h"

#define ORVA_DECLARE_RESULT_CODE(value, name, english, german) constexpr short name = value;
ORVA_RESULT_CODES(ORVA_DECLARE_RESULT_CODE)
#undef ORVA_DECLARE_RESULT_CODE

constexpr short kRfidLastCode = RFID_E_INTERVAL;

// Symbolic name of a code ("RFID_E_NOTAG"), or nullptr outside 0..22.
const char* ErrorCodeName(short code);

// The message texts, single-byte Windows-1252. A code without a text of its
// own (2, or anything outside 0..22) yields the language's default text.
const char* ErrorMessageEng(short code);
const char* ErrorMessageGer(short code);
