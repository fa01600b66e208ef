// SPDX-License-Identifier: MIT
// CDialog: a dialog from a template in the module's resources, either run
// modally (DoModal) or created as a child inside another window (Create).
//
// The dialog procedure closes a modal dialog on IDOK, IDCANCEL (the Enter and
// Escape keys) and WM_CLOSE (the system menu's Close) with that command as
// the result. A derived class can handle other messages in OnMessage.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

class CDialog {
  public:
    CDialog(HINSTANCE instance, UINT templateId) : m_instance(instance), m_templateId(templateId) {}
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog modally; owner may be null. The command that closed it,
    // or -1 when the dialog could not be created.
    INT_PTR DoModal(HWND owner);

    // Creates the dialog as a modeless window (a child for a WS_CHILD
    // template) of parent; false on failure.
    bool Create(HWND parent);
    void Destroy();

    HWND GetSafeHwnd() const { return m_window; }
    UINT TemplateID() const { return m_templateId; }

    // The size in pixels that the template gets inside parent's dialog
    // manager: the template is created hidden and measured.
    static bool MeasureTemplate(HINSTANCE instance, UINT templateId, SIZE* size);

  protected:
    // Messages other than the closing commands; true when handled, with
    // *result what the dialog procedure returns.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_instance;
    UINT m_templateId;
    HWND m_window = nullptr;
    bool m_modal = false;
};
