/* The DISPIDs of the dispatch interface _DORVA_RFID, written once. The type
   library compiler reads them in id(...) attributes (module/ORVA_RFID.idl),
   C++ in the dispatch table (ORVA_RFIDCtrl_dispatch.cpp). They never change:
   early-bound hosts compile them into their calls. */
#ifndef ORVA_RFID_DISPIDS_H
#define ORVA_RFID_DISPIDS_H

/* SetTagType(sTagType) */
#define DISPID_ORVA_SETTAGTYPE 1
/* SetReadCount(sReadCount) */
#define DISPID_ORVA_SETREADCOUNT 2
/* InitReader(sPort, sPage, bOnlyDifferent, sPause) */
#define DISPID_ORVA_INITREADER 3
/* ReadPage(lpszPage) */
#define DISPID_ORVA_READPAGE 4
/* CloseReader() */
#define DISPID_ORVA_CLOSEREADER 5
/* ReadPageWait(sPort, sPage, lpszPage, sTimeout) */
#define DISPID_ORVA_READPAGEWAIT 6
/* ReadPageOnce(sPort, sPage, lpszPage) */
#define DISPID_ORVA_READPAGEONCE 7
/* WritePage(sPort, sPage, lpszPage) */
#define DISPID_ORVA_WRITEPAGE 8
/* Login(sPort, bNo, lpszPassword) */
#define DISPID_ORVA_LOGIN 9
/* GetVersion(sPort, lpszManufacturer, lpszProductNo, lpszVersionNo, lpszSerialNo) */
#define DISPID_ORVA_GETVERSION 10
/* Reset(sPort) */
#define DISPID_ORVA_RESET 11
/* GetErrorMsgEng(lpszMessage) */
#define DISPID_ORVA_GETERRORMSGENG 12
/* GetErrorMsgGer(lpszMessage) */
#define DISPID_ORVA_GETERRORMSGGER 13
/* AboutBox(): the stock DISPID_ABOUTBOX of OLE controls, which a host calls to
   show the About box without knowing the control. */
#define DISPID_ORVA_ABOUTBOX (-552)

#endif
