#include "framework/win32/dialog.h"

CDialog::~CDialog() { Destroy(); }

INT_PTR CDialog::DoModal(HWND owner) {
    m_bModal = true;
    const INT_PTR result = DialogBoxParamW(m_hInstance, MAKEINTRESOURCEW(m_idTemplate), owner,
                                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    m_hWnd = nullptr;
    return result;
}

bool CDialog::Create(HWND parent) {
    Destroy();
    m_bModal = false;
    m_hWnd = CreateDialogParamW(m_hInstance, MAKEINTRESOURCEW(m_idTemplate), parent,
                                &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return m_hWnd != nullptr;
}

void CDialog::Destroy() {
    if (m_hWnd != nullptr && !m_bModal) {
        HWND hWnd = m_hWnd;
        m_hWnd = nullptr;
        DestroyWindow(hWnd);
    }
}

bool CDialog::MeasureTemplate(HINSTANCE hInstance, UINT idTemplate, SIZE* size) {
    // A child template needs a parent: a hidden pop-up holds it while the
    // dialog manager maps its dialog units with its font.
    HWND holder = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  hInstance, nullptr);
    if (holder == nullptr) return false;
    CDialog probe(hInstance, idTemplate);
    bool ok = probe.Create(holder);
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
        reinterpret_cast<CDialog*>(lParam)->m_hWnd = hWnd;
    }
    auto* self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    if (self == nullptr) return FALSE;
    INT_PTR result = FALSE;
    if (self->OnMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;  // the dialog manager gives the first control the focus
        case WM_COMMAND:
            if (self->m_bModal && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                EndDialog(hWnd, LOWORD(wParam));
                return TRUE;
            }
            break;
        case WM_CLOSE:
            if (self->m_bModal) {
                EndDialog(hWnd, IDCANCEL);
                return TRUE;
            }
            break;
        case WM_NCDESTROY:
            self->m_hWnd = nullptr;
            break;
    }
    return FALSE;
}
