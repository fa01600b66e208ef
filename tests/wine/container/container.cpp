// SPDX-License-Identifier: MIT
// orva-container.exe: the test container of ORVA_RFID.OCX. Exit code: the
// number of failed checks; the last line is the marker "container done".
#include "tests/wine/container/container.h"

#include <cstdio>

#include "tests/wine/host/checks.h"

namespace orva::container {

using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;

// Gives the interface pointer under the type IUnknown, which is enough to call Release; the caller
// owns that reference. A null object returns nullptr without recording a check.
IUnknown* QueryRaw(IUnknown* object, REFIID iid, const char* name) {
    void* p = nullptr;
    if (object == nullptr) return nullptr;
    const HRESULT hr = object->QueryInterface(iid, &p);
    ExpectHr(hr, S_OK, std::string("QueryInterface(") + name + ")");
    // The address is kept exactly as QueryInterface gave it. Query<I> casts it back through void*
    // for the same reason: a cast between interface types could shift the pointer.
    return SUCCEEDED(hr) ? static_cast<IUnknown*>(p) : nullptr;
}

IUnknown* CreateControl() {
    CLSID clsid;
    // The early return keeps an unset CLSID from reaching CoCreateInstance when the ProgID is not
    // registered.
    if (!ExpectHr(CLSIDFromProgID(kControlProgId, &clsid), S_OK, "CLSIDFromProgID")) return nullptr;
    IUnknown* control = nullptr;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(&control));
    ExpectHr(hr, S_OK, "CoCreateInstance(control)");
    return SUCCEEDED(hr) ? control : nullptr;
}

namespace {

// The parameter points to the caller's own function object, not to a copy, so that object must
// live until the thread ends; WhileBlocked sees to this by waiting.
DWORD WINAPI RunWatch(LPVOID param) {
    (*static_cast<const std::function<void()>*>(param))();
    return 0;
}

// EnumWindows hands its callback a single LPARAM, so the condition going in and the window coming
// out travel in one struct.
struct Search {
    const std::function<bool(HWND)>* match;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    // The order of the tests matters: match runs only on visible windows of this process, so it
    // never has to query windows of other programs.
    if (pid == GetCurrentProcessId() && IsWindowVisible(hWnd) && (*s->match)(hWnd)) {
        s->found = hWnd;
        // FALSE ends the enumeration, so the first hit stays in found. It also makes EnumWindows
        // itself return FALSE, which is why WaitForWindow looks at found and not at the return
        // value.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam) {
    // EnumChildWindows visits grandchildren by itself, so no recursion is needed here.
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

}  // namespace

void WhileBlocked(const std::function<void()>& blocking, const std::function<void()>& watch) {
    HANDLE helper =
        CreateThread(nullptr, 0, RunWatch, const_cast<std::function<void()>*>(&watch), 0, nullptr);
    // Without a helper, blocking is not run at all: a modal dialog with nobody to close it would
    // hold the test forever.
    if (!Expect(helper != nullptr, "helper thread")) return;
    blocking();
    // After this wait the caller can read what watch stored without a lock. The wait has no limit
    // of its own and relies on watch to end.
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
}

HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs) {
    Search search = {&match, nullptr};
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 0x20, 32 ms. A timeout of 0 returns nullptr without a search.
    while (GetTickCount() - start < timeoutMs) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        Sleep(50);
    }
    return nullptr;
}

std::wstring WindowText(HWND window) {
    // The buffer starts empty, so a failed call gives an empty string; a text over 511 characters
    // is cut.
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[128] = L"";
    GetClassNameW(window, name, 128);
    return name;
}

std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> list;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&list));
    return list;
}

// Identity, status, type name, extent, verbs and control information: what
// a container asks before it sites the control.
void CheckOleObject(IUnknown* control) {
    IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
    if (ole == nullptr) return;
    DWORD status = 0;
    ExpectHr(ole->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK, "GetMiscStatus");
    ExpectEq(static_cast<long>(status), 0x20591, "miscellaneous status");

    CLSID expected, clsid;
    CLSIDFromProgID(kControlProgId, &expected);
    ExpectHr(ole->GetUserClassID(&clsid), S_OK, "GetUserClassID");
    Expect(IsEqualCLSID(clsid, expected), "GetUserClassID gives the control CLSID",
           orva::winetest::GuidText(clsid));

    LPOLESTR type = nullptr;
    ExpectHr(ole->GetUserType(USERCLASSTYPE_FULL, &type), S_OK, "GetUserType");
    orva::winetest::ExpectText(type, L"Velmar RFID Control", "user type name");
    // The string was allocated by the control for its caller, who must free it; null is allowed
    // here.
    CoTaskMemFree(type);

    SIZEL extent = {0, 0};
    ExpectHr(ole->GetExtent(DVASPECT_CONTENT, &extent), S_OK, "GetExtent");
    Expect(extent.cx > 0 && extent.cy > 0, "default extent is not empty");
    // Extents are in hundredths of a millimetre: 4000 by 1500 is 40 mm by 15 mm.
    SIZEL wanted = {4000, 1500};
    ExpectHr(ole->SetExtent(DVASPECT_CONTENT, &wanted), S_OK, "SetExtent");
    ole->GetExtent(DVASPECT_CONTENT, &extent);
    Expect(extent.cx == 4000 && extent.cy == 1500, "GetExtent after SetExtent",
           std::to_string(extent.cx) + " x " + std::to_string(extent.cy));
    ExpectHr(ole->GetExtent(DVASPECT_ICON, &extent), DV_E_DVASPECT, "GetExtent(icon aspect)");

    // The one verb of the control: Properties.
    IEnumOLEVERB* verbs = nullptr;
    bool properties = false;
    if (ExpectHr(ole->EnumVerbs(&verbs), S_OK, "EnumVerbs")) {
        OLEVERB verb;
        ULONG got = 0;
        while (verbs->Next(1, &verb, &got) == S_OK && got == 1) {
            // The |= keeps an earlier hit when more verbs follow. Each verb's name is a separate
            // allocation, freed inside the loop.
            properties |= verb.lVerb == OLEIVERB_PROPERTIES;
            CoTaskMemFree(verb.lpszVerbName);
        }
        verbs->Release();
    }
    Expect(properties, "EnumVerbs lists OLEIVERB_PROPERTIES");

    // Close must leave the object usable: the IOleControl checks below and the later groups in
    // main work on this same control.
    ExpectHr(ole->Close(OLECLOSE_NOSAVE), S_OK, "Close");
    ole->Release();

    IOleControl* oc = Query<IOleControl>(control, IID_IOleControl, "IOleControl");
    if (oc != nullptr) {
        CONTROLINFO info = {};
        // The caller states the structure's size before the call, as the interface requires.
        info.cb = sizeof info;
        ExpectHr(oc->GetControlInfo(&info), S_OK, "GetControlInfo");
        ExpectEq(info.cAccel, 0, "the control has no mnemonics");
        ExpectHr(oc->FreezeEvents(TRUE), S_OK, "FreezeEvents(TRUE)");
        ExpectHr(oc->FreezeEvents(FALSE), S_OK, "FreezeEvents(FALSE)");
        oc->Release();
    }
    // The interfaces a container looks for before it sites a control.
    const struct {
        const IID* iid;
        const char* name;
    } interfaces[] = {
        {&IID_IOleInPlaceObject, "IOleInPlaceObject"},
        {&IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
        {&IID_IOleWindow, "IOleWindow"},
        {&IID_IViewObject, "IViewObject"},
        {&IID_IViewObject2, "IViewObject2"},
        {&IID_IPersistStreamInit, "IPersistStreamInit"},
        {&IID_IPersistStream, "IPersistStream"},
        {&IID_IPersistStorage, "IPersistStorage"},
        {&IID_IPersistPropertyBag, "IPersistPropertyBag"},
        {&IID_ISpecifyPropertyPages, "ISpecifyPropertyPages"},
        {&IID_IQuickActivate, "IQuickActivate"},
    };
    // Only the presence of each interface is checked, so every reference is given back at once.
    for (const auto& entry : interfaces) {
        IUnknown* part = QueryRaw(control, *entry.iid, entry.name);
        if (part != nullptr) part->Release();
    }
}

}  // namespace orva::container

int main() {
    using namespace orva::container;
    // FAILED lets S_FALSE through, the result when COM was already initialised on this thread.
    if (FAILED(CoInitialize(nullptr))) {
        std::printf("FAIL: CoInitialize\n");
        return 1;
    }
    IUnknown* control = CreateControl();
    if (control != nullptr) {
        std::wstring path;
        // The module can be looked up only now, because creating the in-process control is what
        // loads it. If it is not found, path stays empty, a check fails below and CheckResources
        // is left out.
        if (HMODULE ocx = GetModuleHandleW(L"ORVA_RFID.OCX")) {
            wchar_t buffer[MAX_PATH] = L"";
            GetModuleFileNameW(ocx, buffer, MAX_PATH);
            path = buffer;
        }
        CheckOleObject(control);
        CheckQuickActivate();
        CheckHide();
        CheckDrawing(control);
        CheckPersistence();
        CheckAboutBox(control);
        CheckPropertyPages(control);
        orva::winetest::Expect(!path.empty(), "ORVA_RFID.OCX is loaded in the container");
        if (!path.empty()) CheckResources(path);
        // The last reference held here goes before CoUninitialize, which may unload the control's
        // module.
        control->Release();
    }
    const int failures = orva::winetest::Finish("container done");
    CoUninitialize();
    return failures;
}
