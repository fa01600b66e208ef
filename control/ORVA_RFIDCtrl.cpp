// SPDX-License-Identifier: MIT
#include "control/ORVA_RFIDCtrl.h"

#include "control/call_trace.h"
#include "control/trace.h"

using namespace orva;

// Delegates, so the trace set-up in the other constructor also covers the default platform.
CORVA_RFIDCtrl::CORVA_RFIDCtrl() : CORVA_RFIDCtrl(SystemCommPlatform()) {}

// Only a pointer to the platform is kept, so the caller's object must outlive the control.
CORVA_RFIDCtrl::CORVA_RFIDCtrl(CommPlatform& platform)
    : m_hPort(INVALID_HANDLE_VALUE),
      m_sError(RFID_OK),
      m_sReadCount(5),
      m_sTagType(0),
      m_bOnlyDifferent(TRUE),
      m_szLastLine{},
      m_szLastData{},
      m_szPageHex{},
      m_tLastDelivery(0),
      m_delivered(false),
      m_nPause(0),
      m_platform(&platform),
      m_portLost(false) {
    // A second wrapper around a tracing platform would record the same traffic twice.
    if (dynamic_cast<TracingCommPlatform*>(&platform) != nullptr) return;
    m_trace = TraceFromSystemSetting(platform);
    // With no trace, m_platform stays on the caller's platform; otherwise it points into m_trace,
    // which this object owns.
    if (m_trace) m_platform = m_trace.get();
}

// A continuous reading the host never ended still holds its port; nothing is
// sent to the reader.
CORVA_RFIDCtrl::~CORVA_RFIDCtrl() { ClosePort(); }

BOOL CORVA_RFIDCtrl::SetTagType(short sTagType) {
    CallTrace trace(*this, "SetTagType", sTagType);
    trace.Outcome("FALSE");
    // A value such as 2 leaves the earlier tag type and m_sError untouched.
    if (sTagType != 0 && sTagType != 1) return FALSE;
    trace.Outcome("TRUE");
    m_sTagType = sTagType;
    return TRUE;
}

void CORVA_RFIDCtrl::SetReadCount(short sReadCount) {
    CallTrace trace(*this, "SetReadCount", sReadCount);
    trace.Outcome("done");
    // Stored without a range check; until the first call the constructor's 5 applies.
    m_sReadCount = sReadCount;
}

void CORVA_RFIDCtrl::GetErrorMsgEng(BSTR* lpszMessage) {
    CallTrace trace(*this, "GetErrorMsgEng");
    trace.Outcome("done");
    // Reads m_sError without changing it, so the German text can still be fetched for the same
    // error.
    SetSysString(lpszMessage, ErrorMessageEng(m_sError));
}

void CORVA_RFIDCtrl::GetErrorMsgGer(BSTR* lpszMessage) {
    CallTrace trace(*this, "GetErrorMsgGer");
    trace.Outcome("done");
    SetSysString(lpszMessage, ErrorMessageGer(m_sError));
}
