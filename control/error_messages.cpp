/*
 * Turns a result code into its symbolic name or its English or German message, all from one
 * constant table indexed by the code itself. The three public functions go through Find, which
 * alone checks the range, and then read one column of the entry. The name can come back null; the
 * messages fall back to a default text and never do. The results are string literals, so callers
 * may keep them and must not free them.
 */
#include "control/error_codes.h"

namespace {

// The entry's position is its code: kErrors[7] must be RFID_E_NOTAG. A new code goes at the end,
// together with kRfidLastCode; if only the constant grows, the table is filled up with null
// pointers.
struct ErrorEntry {
    const char* name;
    const char* english;  // nullptr: no text of its own
    // A literal is split after \xF6 where an f follows, because a hex escape takes in every hex
    // digit after it.
    const char* german;
};

// Windows-1252: \xFC is u-umlaut, \xF6 o-umlaut, \xDF sharp s.
const ErrorEntry kErrors[kRfidLastCode + 1] = {
    {"RFID_OK", "OK", "OK"},
    {"RFID_E_PORTPARAMS", "Error changing parameters of port",
     "Parameter der seriellen Schnittstelle konnten nicht gesetzt werden"},
    {"RFID_E_NOHANDLE", nullptr, nullptr},
    {"RFID_E_BUFFER", "Character-buffer too small", "Textbuffer zu klein"},
    {"RFID_E_ANSWER", "Incorrect answer from reader", "Reader lieferte eine falsche Antwort"},
    {"RFID_E_NOTEQUAL", "Read data not equal", "Gelesene Daten sind nicht gleich"},
    {"RFID_E_COMMAND", "Incorrect command", "Ung\xFCltiger Befehl"},
    {"RFID_E_NOTAG", "No Tag availabel", "Kein Tag vorhanden"},
    {"RFID_E_WRITEFAILED", "Writing data failed", "Schreiben der Daten ist fehlgeschlagen"},
    {"RFID_E_FORMAT", "Incorrect data format", "Ung\xFCltiges Format der Daten"},
    {"RFID_E_PORTOPEN", "Port not opened",
     "Schnittstelle konnte nicht ge\xF6"
     "ffnet werden"},
    {"RFID_E_PAGE", "Invalid page", "Ung\xFCltige Page"},
    {"RFID_E_READ", "Error reading data", "Fehler beim Lesen der Daten"},
    {"RFID_E_WRITE", "Error writing data", "Fehler beim Schreiben der Daten"},
    {"RFID_E_TIMEOUT", "Timeout", "Timeout"},
    {"RFID_E_PWDNO", "Invalid password number (valid: 0 or 1)",
     "Ung\xFCltige Pa\xDFwortnummer (g\xFCltig: 0 oder 1)"},
    {"RFID_E_LOGINNOTAG", "No Tag availabel or login failed",
     "Kein Tag vorhanden oder Login fehlgeschlagen"},
    {"RFID_E_PASSWORD", "Wrong password or login failed",
     "Falsches Pa\xDFwort oder Login fehlgeschlagen"},
    {"RFID_E_LOGINFRAME", "Login failed (Frame Error)", "Login fehlgeschlagen (Frame Error)"},
    {"RFID_E_LOGIN", "Login error", "Fehler beim Login"},
    {"RFID_E_TAGTYPE", "Wrong Tag-Type", "Falscher Tag-Typ"},
    {"RFID_E_EQUAL", "Equal data read", "Gleiche Daten wurden gelesen"},
    {"RFID_E_INTERVAL", "Data read - read interval not elapsed",
     "Daten gelesen aber angegebene Zeitspanne noch nicht vergangen"},
};

// Negative codes are refused too: -1 and 23 both give nullptr.
const ErrorEntry* Find(short code) {
    return code >= 0 && code <= kRfidLastCode ? &kErrors[code] : nullptr;
}

}  // namespace

const char* ErrorCodeName(short code) {
    const ErrorEntry* entry = Find(code);
    return entry ? entry->name : nullptr;
}

const char* ErrorMessageEng(short code) {
    const ErrorEntry* entry = Find(code);
    return entry && entry->english ? entry->english : "Unknown Error";
}

const char* ErrorMessageGer(short code) {
    const ErrorEntry* entry = Find(code);
    return entry && entry->german ? entry->german : "Undefinierter Fehler";
}
