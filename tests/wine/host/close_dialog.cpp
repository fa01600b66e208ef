// SPDX-License-Identifier: MIT
// Closes the first dialog box that a program of the wine session shows, as its user would with
// the OK button: the reference's examples that show a modal dialog (the About box) run this way.
// Exits 0 when it closed one, 1 when none appeared within 20 s.
#include <windows.h>

#include <cstring>

namespace {

BOOL CALLBACK CloseDialog(HWND hWnd, LPARAM lParam) {
    char name[16] = {0};
    GetClassNameA(hWnd, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(hWnd)) return TRUE;
    PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    *reinterpret_cast<bool*>(lParam) = true;
    return FALSE;
}

}  // namespace

int main() {
    for (int i = 0; i < 400; ++i) {
        bool closed = false;
        EnumWindows(CloseDialog, reinterpret_cast<LPARAM>(&closed));
        if (closed) return 0;
        Sleep(50);
    }
    return 1;
}
