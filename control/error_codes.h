// Result codes of every operation of the control; 0 is success. The last
// error m_sError always holds one of these.
#pragma once

constexpr short RFID_OK = 0;
constexpr short RFID_E_PORTPARAMS = 1;
constexpr short RFID_E_NOHANDLE = 2;
constexpr short RFID_E_BUFFER = 3;
constexpr short RFID_E_ANSWER = 4;
constexpr short RFID_E_NOTEQUAL = 5;
constexpr short RFID_E_COMMAND = 6;
constexpr short RFID_E_NOTAG = 7;
constexpr short RFID_E_WRITEFAILED = 8;
constexpr short RFID_E_FORMAT = 9;
constexpr short RFID_E_PORTOPEN = 10;
constexpr short RFID_E_PAGE = 11;
constexpr short RFID_E_READ = 12;
constexpr short RFID_E_WRITE = 13;
constexpr short RFID_E_TIMEOUT = 14;
constexpr short RFID_E_PWDNO = 15;
constexpr short RFID_E_LOGINNOTAG = 16;
constexpr short RFID_E_PASSWORD = 17;
constexpr short RFID_E_LOGINFRAME = 18;
constexpr short RFID_E_LOGIN = 19;
constexpr short RFID_E_TAGTYPE = 20;
constexpr short RFID_E_EQUAL = 21;
constexpr short RFID_E_INTERVAL = 22;

constexpr short kRfidLastCode = RFID_E_INTERVAL;

// Symbolic name of a code ("RFID_E_NOTAG"), or nullptr outside 0..22.
const char* ErrorCodeName(short code);

// The message texts, single-byte Windows-1252. A code without a text of its
// own (2, or anything outside 0..22) yields the language's default text.
const char* ErrorMessageEng(short code);
const char* ErrorMessageGer(short code);
