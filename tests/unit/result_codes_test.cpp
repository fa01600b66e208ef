// SPDX-License-Identifier: MIT
#include "protocol/result_codes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "tests/unit/control_fixture.h"

namespace orva {

// Numbers, names and texts are written out here and not taken from the header, so a renumbered
// code or a changed text fails the test. The texts are compared byte for byte.
TEST(ErrorTable, EveryCodeHasItsNameAndBothTexts) {
    struct Row {
        short code;
        const char* name;
        const char* english;
        const char* german;
    };
    // The German texts hold one byte for each special letter: \xFC for ü, \xF6 for ö, \xDF for ß.
    // A hex escape takes in all hex digits that follow it, so the literal with \xF6 is split;
    // otherwise the "ff" of the next part would become part of the escape.
    const Row rows[] = {
        {0, "RFID_OK", "OK", "OK"},
        {1, "RFID_E_PORTPARAMS", "Error changing parameters of port",
         "Parameter der seriellen Schnittstelle konnten nicht gesetzt werden"},
        {2, "RFID_E_NOHANDLE", "Unknown Error", "Undefinierter Fehler"},
        {3, "RFID_E_BUFFER", "Character-buffer too small", "Textbuffer zu klein"},
        {4, "RFID_E_ANSWER", "Incorrect answer from reader",
         "Reader lieferte eine falsche Antwort"},
        {5, "RFID_E_NOTEQUAL", "Read data not equal", "Gelesene Daten sind nicht gleich"},
        {6, "RFID_E_COMMAND", "Incorrect command", "Ung\xFCltiger Befehl"},
        {7, "RFID_E_NOTAG", "No Tag availabel", "Kein Tag vorhanden"},
        {8, "RFID_E_WRITEFAILED", "Writing data failed", "Schreiben der Daten ist fehlgeschlagen"},
        {9, "RFID_E_FORMAT", "Incorrect data format", "Ung\xFCltiges Format der Daten"},
        {10, "RFID_E_PORTOPEN", "Port not opened",
         "Schnittstelle konnte nicht ge\xF6"
         "ffnet werden"},
        {11, "RFID_E_PAGE", "Invalid page", "Ung\xFCltige Page"},
        {12, "RFID_E_READ", "Error reading data", "Fehler beim Lesen der Daten"},
        {13, "RFID_E_WRITE", "Error writing data", "Fehler beim Schreiben der Daten"},
        {14, "RFID_E_TIMEOUT", "Timeout", "Timeout"},
        {15, "RFID_E_PWDNO", "Invalid password number (valid: 0 or 1)",
         "Ung\xFCltige Pa\xDFwortnummer (g\xFCltig: 0 oder 1)"},
        {16, "RFID_E_LOGINNOTAG", "No Tag availabel or login failed",
         "Kein Tag vorhanden oder Login fehlgeschlagen"},
        {17, "RFID_E_PASSWORD", "Wrong password or login failed",
         "Falsches Pa\xDFwort oder Login fehlgeschlagen"},
        {18, "RFID_E_LOGINFRAME", "Login failed (Frame Error)",
         "Login fehlgeschlagen (Frame Error)"},
        {19, "RFID_E_LOGIN", "Login error", "Fehler beim Login"},
        {20, "RFID_E_TAGTYPE", "Wrong Tag-Type", "Falscher Tag-Typ"},
        {21, "RFID_E_EQUAL", "Equal data read", "Gleiche Daten wurden gelesen"},
        {22, "RFID_E_INTERVAL", "Data read - read interval not elapsed",
         "Daten gelesen aber angegebene Zeitspanne noch nicht vergangen"},
    };
    // Codes run from 0 without a gap, so a last code of 22 needs 23 rows. A code added without a
    // row here stops the test before the loop.
    ASSERT_EQ(sizeof rows / sizeof rows[0], static_cast<size_t>(kRfidLastCode + 1));
    for (const Row& row : rows) {
        EXPECT_STREQ(ErrorCodeName(row.code), row.name);
        EXPECT_STREQ(ErrorMessageEng(row.code), row.english) << row.code;
        EXPECT_STREQ(ErrorMessageGer(row.code), row.german) << row.code;
    }
    // These are the two longest texts of the table. Both are plain ASCII, so the byte count is
    // also the number of letters.
    EXPECT_EQ(std::strlen(ErrorMessageGer(RFID_E_PORTPARAMS)), 66u);
    EXPECT_EQ(std::strlen(ErrorMessageGer(RFID_E_INTERVAL)), 61u);
}

// -1 and 23 lie just outside the range 0 to 22, and the other two are the limits of a short. The
// default texts are also those of code 2, so a text alone does not show that a code is unknown;
// the null name does.
TEST(ErrorTable, CodesOutsideTheTableGetTheDefaultText) {
    for (short code : {short(-1), short(23), short(-32768), short(32767)}) {
        EXPECT_STREQ(ErrorMessageEng(code), "Unknown Error");
        EXPECT_STREQ(ErrorMessageGer(code), "Undefinierter Fehler");
        EXPECT_EQ(ErrorCodeName(code), nullptr);
    }
}

using ErrorMessageTest = ControlTest;

// The last error of a control that has done nothing is 0, so a message can be asked for before the
// first call.
TEST_F(ErrorMessageTest, NewControlSaysOkInBothLanguages) {
    HostString eng, ger;
    m_control.GetErrorMsgEng(&eng);
    m_control.GetErrorMsgGer(&ger);
    EXPECT_EQ(eng.Utf8(), "OK");
    EXPECT_EQ(ger.Utf8(), "OK");
}

TEST_F(ErrorMessageTest, MessagesDescribeTheLastTransactionAndNeverChangeIt) {
    // A read of an invalid page leaves 11 as the last error.
    m_control.SetTagType(1);
    HostString page;
    ASSERT_EQ(m_control.ReadPageOnce(1, 16, &page), RFID_E_PAGE);
    HostString eng("a longer text that must be replaced, not appended to"), ger;
    m_control.GetErrorMsgEng(&eng);
    m_control.GetErrorMsgGer(&ger);
    // Asking again after the German text shows that fetching a message does not reset the error.
    // It also writes over a string that already holds a message, which must not grow.
    m_control.GetErrorMsgEng(&eng);
    EXPECT_EQ(eng.Utf8(), "Invalid page");
    EXPECT_EQ(ger.Utf8(), "Ung\xC3\xBCltige Page");
    EXPECT_EQ(m_control.LastError(), RFID_E_PAGE);
}

// Password number 2 is refused, since 0 and 1 are the valid ones, and this leaves a text with both
// kinds of special letter. The table's single bytes must come out as UTF-8: \xFC as C3 BC and \xDF
// as C3 9F.
TEST_F(ErrorMessageTest, GermanTextsArriveWithUmlautsAndSharpS) {
    m_control.SetTagType(0);
    ASSERT_EQ(m_control.Login(1, 2, "0123456789ABCDEF"), RFID_E_PWDNO);
    HostString ger;
    m_control.GetErrorMsgGer(&ger);
    EXPECT_EQ(ger.Utf8(), "Ung\xC3\xBCltige Pa\xC3\x9Fwortnummer (g\xC3\xBCltig: 0 oder 1)");
}

}  // namespace orva
