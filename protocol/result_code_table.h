// SPDX-License-Identifier: MIT
// The one table of the control's result codes: value, name, English and
// German message (single-byte Windows-1252; nullptr where a code has no text
// of its own and yields the language's default text). It holds nothing but
// the table, so that the C preprocessor can also write the constants of the
// host languages from it (sdk/).
#pragma once

// Windows-1252: \xFC is u-umlaut, \xF6 o-umlaut, \xDF sharp s.
#define ORVA_RESULT_CODES(X)                                                                     \
    X(0, RFID_OK, "OK", "OK")                                                                    \
    X(1, RFID_E_PORTPARAMS, "Error changing parameters of port",                                 \
      "Parameter der seriellen Schnittstelle konnten nicht gesetzt werden")                      \
    X(2, RFID_E_NOHANDLE, nullptr, nullptr)                                                      \
    X(3, RFID_E_BUFFER, "Character-buffer too small", "Textbuffer zu klein")                     \
    X(4, RFID_E_ANSWER, "Incorrect answer from reader", "Reader lieferte eine falsche Antwort")  \
    X(5, RFID_E_NOTEQUAL, "Read data not equal", "Gelesene Daten sind nicht gleich")             \
    X(6, RFID_E_COMMAND, "Incorrect command", "Ung\xFCltiger Befehl")                            \
    X(7, RFID_E_NOTAG, "No Tag availabel", "Kein Tag vorhanden")                                 \
    X(8, RFID_E_WRITEFAILED, "Writing data failed", "Schreiben der Daten ist fehlgeschlagen")    \
    X(9, RFID_E_FORMAT, "Incorrect data format", "Ung\xFCltiges Format der Daten")               \
    X(10, RFID_E_PORTOPEN, "Port not opened",                                                    \
      "Schnittstelle konnte nicht ge\xF6"                                                        \
      "ffnet werden")                                                                            \
    X(11, RFID_E_PAGE, "Invalid page", "Ung\xFCltige Page")                                      \
    X(12, RFID_E_READ, "Error reading data", "Fehler beim Lesen der Daten")                      \
    X(13, RFID_E_WRITE, "Error writing data", "Fehler beim Schreiben der Daten")                 \
    X(14, RFID_E_TIMEOUT, "Timeout", "Timeout")                                                  \
    X(15, RFID_E_PWDNO, "Invalid password number (valid: 0 or 1)",                               \
      "Ung\xFCltige Pa\xDFwortnummer (g\xFCltig: 0 oder 1)")                                     \
    X(16, RFID_E_LOGINNOTAG, "No Tag availabel or login failed",                                 \
      "Kein Tag vorhanden oder Login fehlgeschlagen")                                            \
    X(17, RFID_E_PASSWORD, "Wrong password or login failed",                                     \
      "Falsches Pa\xDFwort oder Login fehlgeschlagen")                                           \
    X(18, RFID_E_LOGINFRAME, "Login failed (Frame Error)", "Login fehlgeschlagen (Frame Error)") \
    X(19, RFID_E_LOGIN, "Login error", "Fehler beim Login")                                      \
    X(20, RFID_E_TAGTYPE, "Wrong Tag-Type", "Falscher Tag-Typ")                                  \
    X(21, RFID_E_EQUAL, "Equal data read", "Gleiche Daten wurden gelesen")                       \
    X(22, RFID_E_INTERVAL, "Data read - read interval not elapsed",                              \
      "Daten gelesen aber angegebene Zeitspanne noch nicht vergangen")
