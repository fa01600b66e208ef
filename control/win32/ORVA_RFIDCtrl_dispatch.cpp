// The dispatch interface _DORVA_RFID of the reader control: its methods and
// DISPIDs, with the parameter names of the type library (ORVA_RFID.idl).
#include <iterator>

#include "control/ORVA_RFIDCtrl.h"
#include "control/win32/ORVA_RFID_dispids.h"

// Hosts call the About box by the stock id without reading the type library.
static_assert(DISPID_ORVA_ABOUTBOX == DISPID_ABOUTBOX, "AboutBox keeps the stock DISPID");

namespace {

constexpr DispatchEntry kEntries[] = {
    DISP_METHOD(CORVA_RFIDCtrl, SetTagType, DISPID_ORVA_SETTAGTYPE, L"sTagType"),
    DISP_METHOD(CORVA_RFIDCtrl, SetReadCount, DISPID_ORVA_SETREADCOUNT, L"sReadCount"),
    DISP_METHOD(CORVA_RFIDCtrl, InitReader, DISPID_ORVA_INITREADER, L"sPort", L"sPage",
                L"bOnlyDifferent", L"sPause"),
    DISP_METHOD(CORVA_RFIDCtrl, ReadPage, DISPID_ORVA_READPAGE, L"lpszPage"),
    DISP_METHOD(CORVA_RFIDCtrl, CloseReader, DISPID_ORVA_CLOSEREADER),
    DISP_METHOD(CORVA_RFIDCtrl, ReadPageWait, DISPID_ORVA_READPAGEWAIT, L"sPort", L"sPage",
                L"lpszPage", L"sTimeout"),
    DISP_METHOD(CORVA_RFIDCtrl, ReadPageOnce, DISPID_ORVA_READPAGEONCE, L"sPort", L"sPage",
                L"lpszPage"),
    DISP_METHOD(CORVA_RFIDCtrl, WritePage, DISPID_ORVA_WRITEPAGE, L"sPort", L"sPage", L"lpszPage"),
    DISP_METHOD(CORVA_RFIDCtrl, Login, DISPID_ORVA_LOGIN, L"sPort", L"bNo", L"lpszPassword"),
    DISP_METHOD(CORVA_RFIDCtrl, GetVersion, DISPID_ORVA_GETVERSION, L"sPort", L"lpszManufacturer",
                L"lpszProductNo", L"lpszVersionNo", L"lpszSerialNo"),
    DISP_METHOD(CORVA_RFIDCtrl, Reset, DISPID_ORVA_RESET, L"sPort"),
    DISP_METHOD(CORVA_RFIDCtrl, GetErrorMsgEng, DISPID_ORVA_GETERRORMSGENG, L"lpszMessage"),
    DISP_METHOD(CORVA_RFIDCtrl, GetErrorMsgGer, DISPID_ORVA_GETERRORMSGGER, L"lpszMessage"),
    DISP_METHOD(CORVA_RFIDCtrl, AboutBox, DISPID_ORVA_ABOUTBOX),
};

constexpr DispatchMap kDispatchMap{kEntries, std::size(kEntries)};

}  // namespace

const DispatchMap& CORVA_RFIDCtrl::GetDispatchMap() const { return kDispatchMap; }
