// SPDX-License-Identifier: MIT
// Windows side of our ActiveX control framework layer. The logic sees the
// platform's HANDLE, BOOL and BSTR, and SetSysString, which widens single-byte
// text through the ANSI code page into the caller's automation string. The
// control's base COleControl is the COM object of the control.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <oleauto.h>

#include <string>

#include "framework/win32/ole_control.h"

// Replaces *target with a new BSTR holding text widened through the ANSI code
// page; the old string is released, a null one allocated anew. Throws
// std::bad_alloc when the string cannot be allocated, leaving *target as it was.
void SetSysString(BSTR* target, const char* text);

// UTF-8 form of a BSTR, for console output.
std::string BstrToUtf8(BSTR bstr);

// The framework's per-class hooks of a control class: its creation record and
// the packaging operations, defined by the module that packages the control,
// its presentation (drawing, property exchange, the message map's verbs) and
// the stock About box method.
#define DECLARE_OLECONTROL_HOOKS()                                              \
  public:                                                                       \
    static const CRuntimeClass kRuntimeClass;                                   \
    static ComTarget* CreateObject();                                           \
    HRESULT GetClassID(LPCLSID pclsid) override;                                \
    UINT GetTypeInfoCount() override;                                           \
    HRESULT GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib) override;               \
    TypeLibCache* GetTypeLibCache() override;                                   \
    const DispatchMap& GetDispatchMap() const override;                         \
    const CLSID* GetPropPageIDs(ULONG& cPropPages) override;                    \
    UINT GetUserTypeNameID() override;                                          \
    DWORD GetMiscStatus() override;                                             \
    void OnDraw(HDC hdc, const RECT& rcBounds, const RECT& rcInvalid) override; \
    void DoPropExchange(CPropExchange* pPX) override;                           \
    void OnResetState() override;                                               \
    const OleVerbMap& GetMessageMap() const override;                           \
    void AboutBox();
