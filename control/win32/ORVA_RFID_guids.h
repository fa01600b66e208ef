// SPDX-License-Identifier: MIT
/* The five fixed identities of ORVA_RFID.OCX, written once. The type library
   compiler reads them in uuid(...) attributes, C++ turns the same text into
   GUIDs (ORVA_RFID_ids.h). They never change: hosts and registries keep them. */
#ifndef ORVA_RFID_GUIDS_H
#define ORVA_RFID_GUIDS_H

/* A GUID is one piece of text here, not a subtraction. */
/* clang-format off */
/* The control class CORVA_RFIDCtrl, coclass ORVA_RFID. */
#define ORVA_RFID_CLSID_CONTROL F6D6D556-BC5A-49FA-95DE-9047E3F8A627
/* The property page class CORVA_RFIDPropPage. */
#define ORVA_RFID_CLSID_PROPPAGE E02880A1-EEF5-4F36-8560-598EBA40CB52
/* The type library ORVA_RFIDLib. */
#define ORVA_RFID_LIBID 80D2693F-766F-40AB-8310-D2F2C203A9BC
/* The dispatch interface _DORVA_RFID. */
#define ORVA_RFID_DIID_DISPATCH 50EF011F-D6C6-4CB4-AE4E-9C39A3B0339C
/* The event interface _DORVA_RFIDEvents. */
#define ORVA_RFID_DIID_EVENTS A69FDB7F-60C6-4AFC-91E6-1C55FFD39560
/* clang-format on */

#endif
