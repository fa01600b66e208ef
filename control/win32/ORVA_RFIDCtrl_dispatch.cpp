// The dispatch interface _DORVA_RFID of the reader control: its methods and
// DISPIDs, with the parameter names of the type library (ORVA_RFID.idl).
#include <iterator>

#include "control/ORVA_RFIDCtrl.h"

namespace {

constexpr CDispatchEntry kEntries[] = {
    DISP_METHOD(CORVA_RFIDCtrl, SetTagType, 1, L"sTagType"),
    DISP_METHOD(CORVA_RFIDCtrl, SetReadCount, 2, L"sReadCount"),
    DISP_METHOD(CORVA_RFIDCtrl, InitReader, 3, L"sPort", L"sPage", L"bOnlyDifferent", L"sPause"),
    DISP_METHOD(CORVA_RFIDCtrl, ReadPage, 4, L"lpszPage"),
    DISP_METHOD(CORVA_RFIDCtrl, CloseReader, 5),
    DISP_METHOD(CORVA_RFIDCtrl, ReadPageWait, 6, L"sPort", L"sPage", L"lpszPage", L"sTimeout"),
    DISP_METHOD(CORVA_RFIDCtrl, ReadPageOnce, 7, L"sPort", L"sPage", L"lpszPage"),
    DISP_METHOD(CORVA_RFIDCtrl, WritePage, 8, L"sPort", L"sPage", L"lpszPage"),
    DISP_METHOD(CORVA_RFIDCtrl, Login, 9, L"sPort", L"bNo", L"lpszPassword"),
    DISP_METHOD(CORVA_RFIDCtrl, GetVersion, 10, L"sPort", L"lpszManufacturer", L"lpszProductNo",
                L"lpszVersionNo", L"lpszSerialNo"),
    DISP_METHOD(CORVA_RFIDCtrl, Reset, 11, L"sPort"),
    DISP_METHOD(CORVA_RFIDCtrl, GetErrorMsgEng, 12, L"lpszMessage"),
    DISP_METHOD(CORVA_RFIDCtrl, GetErrorMsgGer, 13, L"lpszMessage"),
    DISP_METHOD(CORVA_RFIDCtrl, AboutBox, DISPID_ABOUTBOX),
};

constexpr CDispatchMap kDispatchMap{kEntries, std::size(kEntries)};

}  // namespace

const CDispatchMap& CORVA_RFIDCtrl::GetDispatchMap() const { return kDispatchMap; }
