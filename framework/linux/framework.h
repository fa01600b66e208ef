// SPDX-License-Identifier: MIT
// Linux stand-in for the ActiveX control framework: only what the control's
// logic needs outside Windows. Handles and Booleans take the Windows shapes so
// that the logic reads the same on both platforms; host strings are BSTRs with
// a length prefix, widened from Windows-1252 exactly as code page 1252 does.
#pragma once

#include <string>

#include "framework/linux/types.h"

typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;

// A BSTR of len characters (copied from text unless text is null), NUL-terminated,
// or nullptr when memory is exhausted.
BSTR SysAllocStringLen(const OLECHAR* text, unsigned int len);
BSTR SysAllocString(const OLECHAR* text);
void SysFreeString(BSTR bstr);
unsigned int SysStringLen(BSTR bstr);

// The code point that code page 1252 gives a single byte.
char16_t WidenCp1252(unsigned char byte);

// Replaces *target with a new BSTR holding text widened through Windows-1252;
// the old string is released, a null one allocated anew. Throws std::bad_alloc
// when the string cannot be allocated, leaving *target as it was.
void SetSysString(BSTR* target, const char* text);

// UTF-8 form of a BSTR, for terminal output.
std::string BstrToUtf8(BSTR bstr);

// Base of the control class. Outside Windows there is no OLE side to it.
class COleControl {
  public:
    virtual ~COleControl() = default;
};

// Windows declares the framework's per-class hooks here; Linux has none.
#define DECLARE_OLECONTROL_HOOKS()
