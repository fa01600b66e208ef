// SPDX-License-Identifier: MIT
/* Resource identifiers of ORVA_RFID.OCX, shared by the resource script and C++. */
#ifndef ORVA_RFID_RESOURCE_H
#define ORVA_RFID_RESOURCE_H

/* String table */
#define IDS_ORVA_RFID 1               /* the control's user type name */
#define IDS_ORVA_RFID_PPG 2           /* the property page's name */
#define IDS_ORVA_RFID_PPG_CAPTION 200 /* the property page's caption */

/* Dialog templates */
#define IDD_ABOUTBOX_ORVA_RFID 1
#define IDD_PROPPAGE_ORVA_RFID 200

/* Toolbox bitmap and About box icon */
#define IDB_ORVA_RFID 1
#define IDI_ABOUTDLL 1

#endif
