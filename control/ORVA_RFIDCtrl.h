// SPDX-License-Identifier: MIT
// CORVA_RFIDCtrl: the reader control. One object holds the serial port, the
// last error, the two reader settings and the state of continuous reading.
// Every dispatch method is one synchronous transaction on the serial line.
//
// The whole class lives in control/, one file per concern: the object, its
// setters and messages (ORVA_RFIDCtrl.cpp), the serial operations
// (serial_port.cpp), the line-protocol operations (protocol_operations.cpp),
// one file per family of transactions, and in control/win32/ the OLE side.
// The pure functions of the line protocol are in protocol/, the platform seam
// in serial/.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/framework.h"
#include "protocol/result_codes.h"
#include "serial/comm_platform.h"

namespace orva {
class TracingCommPlatform;
}

class CORVA_RFIDCtrl : public COleControl {
  public:
    // Capacity of a reply line (characters before CR LF) and of the version reply.
    static constexpr std::uint32_t kLineCapacity = 255;
    static constexpr std::uint32_t kVersionCapacity = 13;

    // Both constructors trace the control's calls and bytes when the system's
    // setting asks for it (ORVA_RFID_TRACE, on Windows also the registry; see
    // control/trace.h), unless the platform given traces already.
    CORVA_RFIDCtrl();
    // A control that talks through another platform: a fake one in tests, or
    // one that maps port numbers to other devices.
    explicit CORVA_RFIDCtrl(orva::CommPlatform& platform);
    ~CORVA_RFIDCtrl() override;
    CORVA_RFIDCtrl(const CORVA_RFIDCtrl&) = delete;
    CORVA_RFIDCtrl& operator=(const CORVA_RFIDCtrl&) = delete;

    // --- Dispatch methods -------------------------------------------------
    BOOL SetTagType(short sTagType);
    void SetReadCount(short sReadCount);
    short InitReader(short sPort, short sPage, BOOL bOnlyDifferent, short sPause);
    short ReadPage(BSTR* lpszPage);
    void CloseReader();
    short ReadPageWait(short sPort, short sPage, BSTR* lpszPage, short sTimeout);
    short ReadPageOnce(short sPort, short sPage, BSTR* lpszPage);
    short WritePage(short sPort, short sPage, const char* lpszPage);
    short Login(short sPort, short bNo, const char* lpszPassword);
    short GetVersion(short sPort, BSTR* lpszManufacturer, BSTR* lpszProductNo, BSTR* lpszVersionNo,
                     BSTR* lpszSerialNo);
    short Reset(short sPort);
    void GetErrorMsgEng(BSTR* lpszMessage);
    void GetErrorMsgGer(BSTR* lpszMessage);

    // --- Serial operations ----------------------------------------------
    short OpenPort(short sPort);
    void ClosePort();
    short WriteBytes(const void* bytes, std::uint32_t count);
    short SendString(const char* text);
    short ReadByte(unsigned char* place);
    short ReadLine(char* buffer, std::uint32_t len);
    short DrainInput();

    // --- Line protocol ----------------------------------------------------
    void PageToHex(short page, char out[3]) const;
    BOOL IsValidPage(short page) const;
    BOOL IsValidDataLine(const char* line, const char* pageHex) const;
    BOOL IsValidHexData(const char* text) const;
    // Wake-up string, pause, drain: the opening of a transaction.
    short Preamble(std::uint32_t pauseMs);
    // The read engine of ReadPageOnce, ReadPageWait and the verifying read.
    short ReadPageCore(short sPort, short sPage, char* lpszData, BOOL bOnce, short sTimeout);

    // --- State, for the host's tools and for tests ----------------------
    HANDLE PortHandle() const { return m_hPort; }
    bool HoldsPort() const { return m_hPort != INVALID_HANDLE_VALUE; }
    short LastError() const { return m_sError; }
    short ReadCount() const { return m_sReadCount; }
    short TagType() const { return m_sTagType; }
    BOOL OnlyDifferent() const { return m_bOnlyDifferent; }
    const char* LastLine() const { return m_szLastLine; }
    // The device of the open port vanished (a failed read, not a silent line).
    bool PortLost() const { return m_portLost; }
    orva::CommPlatform& Platform() const { return *m_platform; }

    DECLARE_OLECONTROL_HOOKS()

  private:
    short SetError(short code) { return m_sError = code; }
    short ReadAttempt(const char* pageHex, int* lineCount, char* lpszData);

    HANDLE m_hPort;
    short m_sError;
    short m_sReadCount;
    short m_sTagType;
    BOOL m_bOnlyDifferent;
    char m_szLastLine[kLineCapacity + 1];
    char m_szLastData[kLineCapacity + 1];
    char m_szPageHex[3];
    // Interval mode: monotonic milliseconds of the last delivery, and whether
    // there was one since InitReader (the first valid read is always delivered).
    std::int64_t m_tLastDelivery;
    bool m_delivered;
    short m_nPause;

    // The trace around the platform, when the system's setting asks for one.
    std::unique_ptr<orva::TracingCommPlatform> m_trace;
    orva::CommPlatform* m_platform;
    bool m_portLost;
};
