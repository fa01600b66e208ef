// SPDX-License-Identifier: MIT
#include "framework/win32/dialog.h"

// Runs a resource template as a modal or modeless dialog and ties the window to its object. The
// object's address travels as the creation parameter, WM_INITDIALOG stores it in DWLP_USER, and
// later messages reach the object from there. m_modal decides how the window ends: EndDialog for a
// modal one, DestroyWindow for a modeless one.
CDialog::~CDialog() { Destroy(); }

INT_PTR CDialog::DoModal(HWND owner) {
    m_modal = true;
    const INT_PTR result = DialogBoxParamW(m_instance, MAKEINTRESOURCEW(m_templateId), owner,
                                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    m_modal = false;
    m_window = nullptr;
    return result;
}

bool CDialog::Create(HWND parent) {
    Destroy();
    m_modal = false;
    m_window = CreateDialogParamW(m_instance, MAKEINTRESOURCEW(m_templateId), parent,
                                  &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return m_window != nullptr;
}

void CDialog::Destroy() {
    // A modal window is left alone, since its loop in DialogBoxParamW must end through EndDialog.
    if (m_window != nullptr && !m_modal) {
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
}

bool CDialog::MeasureTemplate(HINSTANCE instance, UINT templateId, SIZE* size) {
    // A child template needs a parent: a hidden pop-up holds it while the
    // dialog manager maps its dialog units with its font.
    HWND holder = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  instance, nullptr);
    if (holder == nullptr) return false;
    CDialog probe(instance, templateId);
    bool ok = probe.Create(holder);
    // On failure *size is left unwritten, so callers must check the result.
    if (ok) {
        RECT rc;
        GetWindowRect(probe.GetSafeHwnd(), &rc);
        size->cx = rc.right - rc.left;
        size->cy = rc.bottom - rc.top;
        probe.Destroy();
    }
    DestroyWindow(holder);
    return ok;
}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR*) { return false; }

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        // Set before OnMessage runs, so a handler of WM_INITDIALOG can already use GetSafeHwnd.
        reinterpret_cast<CDialog*>(lParam)->m_window = hWnd;
    }
    auto* self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet.
    if (self == nullptr) return FALSE;
    INT_PTR result = FALSE;
    if (self->OnMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;  // the dialog manager gives the first control the focus
        case WM_COMMAND:
            if (self->m_modal && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                EndDialog(hWnd, LOWORD(wParam));
                return TRUE;
            }
            break;
        case WM_CLOSE:
            if (self->m_modal) {
                EndDialog(hWnd, IDCANCEL);
                return TRUE;
            }
            break;
        // Also reached when the parent destroys the dialog, so Destroy never acts on a dead
        // handle.
        case WM_NCDESTROY:
            self->m_window = nullptr;
            break;
    }
    return FALSE;
}
