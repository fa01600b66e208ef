// SPDX-License-Identifier: MIT
// orva-container-shot.exe OUTDIR: shows the control as a form designer does
// (a design-time form with a dot grid and the control drawn through
// IViewObject2::Draw) and its About box, and writes each window's picture as
// a BMP into OUTDIR (design-time.bmp, about-box.bmp). Needs a graphics driver
// that displays windows; screenshot.sh runs it under Xvfb.
#include <windows.h>

#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>

#include <cstdio>
#include <string>

namespace {

// Creates the control, shows it on a form and in its About box, and saves both windows as
// pictures. wmain sets g_view and g_control before the form is first shown, and FormProc reads
// them on every paint to draw the control. The About box is photographed by a second thread,
// ShootAbout, which also closes it, while the main thread is inside Invoke. The two threads share
// one AboutShot, and the main thread looks at the result only after the helper has ended.
IViewObject2* g_view = nullptr;
const int kFormWidth = 300, kFormHeight = 140;
// Right and bottom are filled in by wmain once the extent has been converted to pixels.
RECT g_control = {40, 40, 0, 0};

// The window's picture as it is on the screen, frame and caption included,
// into a 24-bit BMP.
bool SaveWindow(HWND window, const std::wstring& path) {
    RECT rc;
    GetWindowRect(window, &rc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A positive height makes the bitmap bottom-up, the usual row order of a BMP file, so the bits
    // can be written as they are.
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    // This device context starts at the corner of the frame, not of the client area, and so
    // matches the size taken from GetWindowRect.
    HDC screen = GetWindowDC(window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    const BOOL printed = BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // GDI may batch its calls. The flush makes sure the copy has reached the bits before they are
    // read directly.
    GdiFlush();
    // Rows are padded to a multiple of 4 bytes: a width of 301 needs 903 bytes and takes 904.
    const DWORD rowBytes = (width * 3 + 3) & ~3u;
    const DWORD imageBytes = rowBytes * height;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    bool ok = false;
    // If the copy failed no file is created, and the function returns false.
    if (printed) {
        if (FILE* f = _wfopen(path.c_str(), L"wb")) {
            ok = fwrite(&file, sizeof file, 1, f) == 1 &&
                 fwrite(&bmi.bmiHeader, sizeof bmi.bmiHeader, 1, f) == 1 &&
                 fwrite(bits, imageBytes, 1, f) == 1;
            fclose(f);
        }
    }
    // The bitmap must be out of the device context before it can be deleted. Its bits go with it,
    // so this comes after the writing.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    ReleaseDC(window, screen);
    return ok;
}

// A form in design mode: button-face ground, the designer's dot grid, and
// the control's own drawing at its place.
LRESULT CALLBACK FormProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT || message == WM_PRINTCLIENT) {
        PAINTSTRUCT ps;
        // WM_PRINTCLIENT brings its own device context in wParam. Only WM_PAINT may use
        // BeginPaint, and it needs the matching EndPaint below.
        HDC hdc = message == WM_PAINT ? BeginPaint(hWnd, &ps) : reinterpret_cast<HDC>(wParam);
        RECT client;
        GetClientRect(hWnd, &client);
        FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
        for (int y = 0; y < client.bottom; y += 8)
            for (int x = 0; x < client.right; x += 8) SetPixel(hdc, x, y, RGB(0, 0, 0));
        if (g_view != nullptr) {
            const RECTL bounds = {g_control.left, g_control.top, g_control.right, g_control.bottom};
            g_view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, hdc, &bounds, nullptr,
                         nullptr, 0);
        }
        if (message == WM_PAINT) EndPaint(hWnd, &ps);
        return 0;
    }
    // Reports the background as erased, since painting fills the whole client area anyway. This
    // avoids flicker.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

// Keeps the windows of this thread alive for about the given time, where a plain Sleep would leave
// their messages waiting.
void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    MSG msg;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    while (GetTickCount() - start < ms) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

struct AboutShot {
    std::wstring path;
    bool saved = false;
};

// Looks for the box by its exact caption, up to 200 times at 50 ms, about 10 seconds. If it does
// not appear, saved stays false and wmain reports the failure.
DWORD WINAPI ShootAbout(LPVOID param) {
    auto* shot = static_cast<AboutShot*>(param);
    HWND about = nullptr;
    for (int i = 0; i < 200 && about == nullptr; ++i) {
        Sleep(50);
        about = FindWindowW(nullptr, L"About Velmar RFID Control");
    }
    if (about == nullptr) return 0;
    Sleep(800);  // let the dialog paint
    shot->saved = SaveWindow(about, shot->path);
    // Has the effect of pressing OK, which closes the box and lets Invoke on the main thread
    // return. The picture must be taken before this.
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    return 0;
}

}  // namespace

// Returns 2 without an output directory, 1 if the control cannot be created, and otherwise the
// number of pictures that failed.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: orva-container-shot OUTDIR\n");
        return 2;
    }
    const std::wstring out = argv[1];
    CoInitialize(nullptr);
    CLSID clsid;
    IUnknown* control = nullptr;
    if (FAILED(CLSIDFromProgID(L"ORVARFID.ORVARFIDCtrl.1", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&control)))) {
        std::printf("FAIL: the control cannot be created\n");
        return 1;
    }
    // The size a designer gives a new control: its extent, HIMETRIC to pixels.
    IOleObject* ole = nullptr;
    control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
    SIZEL extent = {5000, 1800};
    ole->SetExtent(DVASPECT_CONTENT, &extent);
    HDC screen = GetDC(nullptr);
    // HIMETRIC counts 2540 units to the inch. At 96 dpi the extent of 5000 by 1800 becomes 189 by
    // 68 pixels, so the control ends at 229, 108 and fits the form.
    g_control.right = g_control.left + MulDiv(extent.cx, GetDeviceCaps(screen, LOGPIXELSX), 2540);
    g_control.bottom = g_control.top + MulDiv(extent.cy, GetDeviceCaps(screen, LOGPIXELSY), 2540);
    ReleaseDC(nullptr, screen);
    control->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&g_view));

    WNDCLASSW wc = {};
    wc.lpfnWndProc = FormProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"OrvaDesignForm";
    RegisterClassW(&wc);
    RECT frame = {0, 0, kFormWidth, kFormHeight};
    // Enlarges the rectangle by frame and caption, so that the client area gets the 300 by 140
    // pixels.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND form = CreateWindowW(L"OrvaDesignForm", L"Form1 [Design]", WS_OVERLAPPEDWINDOW, 40, 40,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              wc.hInstance, nullptr);
    ShowWindow(form, SW_SHOW);
    UpdateWindow(form);
    PumpFor(800);
    int failures = 0;
    if (!SaveWindow(form, out + L"\\design-time.bmp")) {
        std::printf("FAIL: design-time picture\n");
        ++failures;
    }

    AboutShot shot;
    shot.path = out + L"\\about-box.bmp";
    // Must start before Invoke, which does not return while the box is open. The helper uses shot
    // on this stack, so the wait below must come before wmain leaves.
    HANDLE helper = CreateThread(nullptr, 0, ShootAbout, &shot, 0, nullptr);
    IDispatch* dispatch = nullptr;
    control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    dispatch->Invoke(DISPID_ABOUTBOX, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                     nullptr, nullptr, nullptr);
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
    if (!shot.saved) {
        std::printf("FAIL: About box picture\n");
        ++failures;
    }
    // The form goes before g_view is released, because its paint code draws through that pointer.
    DestroyWindow(form);
    dispatch->Release();
    g_view->Release();
    ole->Release();
    control->Release();
    CoUninitialize();
    std::printf("screenshots done\n");
    return failures;
}
