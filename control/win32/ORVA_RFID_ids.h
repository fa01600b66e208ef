// SPDX-License-Identifier: MIT
// The identities and registration values of ORVA_RFID.OCX as C++ constants.
#pragma once

#include "control/win32/ORVA_RFID_guids.h"
#include "framework/win32/guid.h"

inline constexpr CLSID CLSID_ORVA_RFID = GuidFromText(ORVA_GUID_TEXT(ORVA_RFID_CLSID_CONTROL));
inline constexpr CLSID CLSID_ORVA_RFIDPropPage =
    GuidFromText(ORVA_GUID_TEXT(ORVA_RFID_CLSID_PROPPAGE));
inline constexpr GUID LIBID_ORVA_RFIDLib = GuidFromText(ORVA_GUID_TEXT(ORVA_RFID_LIBID));
inline constexpr IID IID_DORVA_RFID = GuidFromText(ORVA_GUID_TEXT(ORVA_RFID_DIID_DISPATCH));
inline constexpr IID IID_DORVA_RFIDEvents = GuidFromText(ORVA_GUID_TEXT(ORVA_RFID_DIID_EVENTS));

// The type library's version: the control's registration, GetTypeLib,
// unregistration and the control's property-set version use this one pair.
inline constexpr WORD kTypeLibMajor = 1;
inline constexpr WORD kTypeLibMinor = 0;

inline constexpr char kControlProgID[] = "ORVARFID.ORVARFIDCtrl.1";
inline constexpr char kPropPageProgID[] = "ORVARFID.ORVARFIDPropPage.1";

// OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
// OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INVISIBLEATRUNTIME |
// OLEMISC_SETCLIENTSITEFIRST: invisible at run time, shown in form designers.
inline constexpr DWORD kControlMiscStatus = 0x20591;
