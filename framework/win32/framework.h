// Windows side of our ActiveX control framework layer. The logic sees the
// platform's HANDLE, BOOL and BSTR, and SetSysString, which widens single-byte
// text through the ANSI code page into the caller's automation string.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <oleauto.h>

#include <string>

// Replaces *target with a new BSTR holding text widened through the ANSI code
// page; the old string is released, a null one allocated anew. Throws
// std::bad_alloc when the string cannot be allocated, leaving *target as it was.
void SetSysString(BSTR* target, const char* text);

// UTF-8 form of a BSTR, for console output.
std::string BstrToUtf8(BSTR bstr);

// Base of the control class. The OLE control interfaces are added by the
// packaging of the module; the logic needs nothing of them.
class COleControl {
public:
    virtual ~COleControl() = default;
};

#define DECLARE_OLECONTROL_HOOKS()
