// The control's About box: dialog template 1, run modally with no parent
// window until OK, Enter, Escape or Close ends it. The control's state, last
// error and port stay untouched; the dialog's result, a failure to create it
// included, is of no interest.
#include "ORVA_RFIDCtrl.h"
#include "control_module.h"
#include "resource.h"

namespace {

INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;  // the dialog manager focuses the OK button
        case WM_COMMAND:
            // The OK button and Enter send IDOK; Escape and Close send IDCANCEL.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void CORVA_RFIDCtrl::AboutBox() {
    DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_ABOUTBOX_ORVA_RFID), nullptr, AboutBoxProc, 0);
}
