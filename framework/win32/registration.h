// SPDX-License-Identifier: MIT
// Self-registration of a control module: its type library, its control
// classes and property page classes, under HKEY_CLASSES_ROOT.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <ole2.h>

// Registration flags of a control class.
constexpr UINT kRegInsertable = 0x1;          // offered in "Insert Object" lists
constexpr UINT kRegApartmentThreading = 0x2;  // ThreadingModel "Apartment"

// Registers the type library carried in the module's own file (resource
// TYPELIB 1), which must be the library libid.
bool RegisterTypeLibrary(HINSTANCE module, REFGUID libid);
// Removes the registration of the library for this module's width (win32 or
// win64); the library's keys stay while the other width is registered.
bool UnregisterTypeLibrary(REFGUID libid, WORD major, WORD minor, LCID lcid);

// CLSID\{clsid}: the user type name (string resource typeNameId), the module
// as in-process server, ProgID, Control, ToolboxBitmap32 (bitmap resource
// bitmapId of the module), MiscStatus, TypeLib and Version; and the ProgID key
// with the type name and the CLSID.
bool RegisterControlClass(HINSTANCE module, REFCLSID clsid, const char* progId, UINT typeNameId,
                          UINT bitmapId, UINT regFlags, DWORD miscStatus, REFGUID libid, WORD major,
                          WORD minor);

// CLSID\{clsid}: the page's name (string resource nameId) and the module as
// in-process server, apartment threaded.
bool RegisterPropertyPageClass(HINSTANCE module, REFCLSID clsid, UINT nameId);

// Removes CLSID\{clsid} and, when progId is given, the ProgID key, each with
// everything below it. Keys that are not there count as removed. On 64-bit
// Windows the ProgID key is shared by the 32-bit and the 64-bit view: it stays
// while the class is registered in the other width's view.
bool UnregisterComClass(REFCLSID clsid, const char* progId);
