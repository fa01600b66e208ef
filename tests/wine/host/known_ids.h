// SPDX-License-Identifier: MIT
// The control's five fixed identities, from the module's one source of them
// (control/win32/ORVA_RFID_guids.h, which holds them as bare GUID text).
#pragma once

#include <windows.h>

#include <objbase.h>

#include <string>

#include "control/win32/ORVA_RFID_guids.h"

#define WT_TEXT_OF(x) #x
#define WT_GUID_TEXT(x) "{" WT_TEXT_OF(x) "}"

namespace orva::winetest {

inline GUID GuidOf(const char* text) {
    std::wstring wide(text, text + std::char_traits<char>::length(text));
    GUID guid = GUID_NULL;
    CLSIDFromString(wide.c_str(), &guid);
    return guid;
}

inline GUID KnownControlClsid() { return GuidOf(WT_GUID_TEXT(ORVA_RFID_CLSID_CONTROL)); }
inline GUID KnownLibid() { return GuidOf(WT_GUID_TEXT(ORVA_RFID_LIBID)); }
inline GUID KnownDispatchIid() { return GuidOf(WT_GUID_TEXT(ORVA_RFID_DIID_DISPATCH)); }
inline GUID KnownEventsIid() { return GuidOf(WT_GUID_TEXT(ORVA_RFID_DIID_EVENTS)); }

}  // namespace orva::winetest
