// SPDX-License-Identifier: MIT
// The About box through IDispatch and the property page, directly and in the
// system's property frame opened by the Properties verb. A helper thread finds
// each modal window, reads it and closes it while the control's call blocks.
#include "tests/wine/container/container.h"
// The tab control's messages; after container.h, which brings windows.h.
#include <commctrl.h>

#include "tests/wine/host/checks.h"
#include "tests/wine/host/dispatch_call.h"

namespace orva::container {

using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;

namespace {

// Compares whole texts and looks only below parent; the text of parent itself does not count.
bool HasDescendantText(HWND parent, const wchar_t* text) {
    for (HWND child : Descendants(parent))
        if (WindowText(child) == text) return true;
    return false;
}

DISPID IdOf(IDispatch* dispatch, const wchar_t* name) {
    // The result of the lookup is not examined: an unknown name leaves DISPID_UNKNOWN, and the
    // call or comparison that uses the id then fails.
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

std::wstring ErrorMessage(IDispatch* dispatch) {
    BSTR message = nullptr;
    orva::winetest::Args args;
    // The method returns its text through this pointer, so message belongs to this function
    // afterwards. It is copied before SysFreeString, which accepts null when nothing was stored.
    args.RefBstr(&message);
    orva::winetest::CallResult result;
    orva::winetest::Call(dispatch, IdOf(dispatch, L"GetErrorMsgEng"), args, &result);
    std::wstring text = message != nullptr ? message : L"";
    SysFreeString(message);
    return text;
}

// What the helper thread saw of the About box.
struct AboutSeen {
    // The helper thread fills these fields and CheckAboutBox reads them after WhileBlocked has
    // waited for that thread, so no lock is needed. As all start false, a window that never
    // appears fails each check on them.
    bool found = false;
    bool versionLine = false;
    bool okButton = false;
    bool icon = false;
    bool closed = false;
};

// The ways a user closes the About box.
struct CloseWay {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*close)(HWND about);
};
// The click is sent and returns once the button has handled it; the other two are posted and
// return at once. WatchAbout therefore waits for the window to go in every case.
const CloseWay kCloseWays[] = {
    {"OK button", [](HWND about) { SendMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0); }},
    {"Escape (IDCANCEL)", [](HWND about) { PostMessageW(about, WM_COMMAND, IDCANCEL, 0); }},
    {"system menu Close", [](HWND about) { PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

// Everything is read from the window before way.close, because afterwards its handles are gone.
// Runs on the helper thread while the control's own call sits in the dialog's message loop.
void WatchAbout(AboutSeen* seen, const CloseWay& way) {
    HWND about = WaitForWindow([](HWND h) { return WindowText(h) == kAboutTitle; });
    if (about == nullptr) return;
    seen->found = true;
    seen->versionLine = HasDescendantText(about, L"Velmar RFID Control, Version 1.0");
    HWND ok = GetDlgItem(about, IDOK);
    seen->okButton = ok != nullptr && WindowText(ok) == L"OK" && ClassName(ok) == L"Button";
    // SS_ICON is a value within the type bits, not a flag, so the style is masked and compared.
    // The class must match too: SS_ICON is 3, and so is a button's BS_AUTOCHECKBOX.
    for (HWND child : Descendants(about))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            ClassName(child) == L"Static")
            seen->icon |= SendMessageW(child, STM_GETICON, 0, 0) != 0;
    way.close(about);
    // Allows the dialog up to 5 seconds to disappear, looking every 20 ms.
    const DWORD start = GetTickCount();
    while (IsWindow(about) && GetTickCount() - start < 5000) Sleep(20);
    seen->closed = !IsWindow(about);
    if (!seen->closed) EndDialog(about, IDCANCEL);  // never leave the test hanging
}

}  // namespace

void CheckAboutBox(IUnknown* control) {
    IDispatch* dispatch = Query<IDispatch>(control, IID_IDispatch, "IDispatch");
    if (dispatch == nullptr) return;
    ExpectEq(IdOf(dispatch, L"AboutBox"), DISPID_ABOUTBOX, "AboutBox has DISPID_ABOUTBOX");
    // Each way of closing gets a whole round of its own, with a new failing read first, so that
    // the error text checked at the end was set in the same round.
    for (const CloseWay& way : kCloseWays) {
        const std::string what = std::string("About box closed by ") + way.name + ": ";
        // A transaction before: page 40 is no page of tag type 0.
        BSTR page = nullptr;
        orva::winetest::Args readArgs;
        readArgs.I2(1).I2(40).RefBstr(&page);
        orva::winetest::CallResult read;
        orva::winetest::Call(dispatch, IdOf(dispatch, L"ReadPageOnce"), readArgs, &read);
        // A result of another type than VT_I2 becomes -1 and fails the comparison, instead of
        // reading the wrong member of the VARIANT.
        ExpectEq(V_VT(&read.value) == VT_I2 ? V_I2(&read.value) : -1, 11,
                 what + "ReadPageOnce(1, 40) gives 11");
        SysFreeString(page);

        AboutSeen seen;
        orva::winetest::CallResult about;
        // The calling thread makes the AboutBox call and stays in it until the dialog closes,
        // while the helper does the watching. The references captured here stay valid because
        // WhileBlocked returns only after both are done.
        WhileBlocked(
            [&] {
                orva::winetest::Args none;
                orva::winetest::Call(dispatch, DISPID_ABOUTBOX, none, &about);
            },
            [&] { WatchAbout(&seen, way); });
        ExpectHr(about.hr, S_OK, what + "AboutBox");
        Expect(V_VT(&about.value) == VT_EMPTY, what + "AboutBox has no result");
        Expect(seen.found, what + "a window titled \"About Velmar RFID Control\"");
        Expect(seen.versionLine, what + "its version line");
        Expect(seen.okButton, what + "its OK button");
        Expect(seen.icon, what + "its icon");
        Expect(seen.closed, what + "it closes");
        // Asked only after the box has closed: the text must still be that of error 11 from the
        // read, which shows that AboutBox leaves the last error alone.
        const std::wstring message = ErrorMessage(dispatch);
        orva::winetest::ExpectText(message.c_str(), L"Invalid page",
                                   what + "the last error stays that of ReadPageOnce");
    }
    dispatch->Release();
}

namespace {

// What the helper thread saw of the property frame.
struct FrameSeen {
    bool found = false;
    // Stays -1 when the frame has no tab control, which tells that case from a tab control with no
    // tabs.
    int tabs = -1;
    std::wstring tabText;
    bool pageText = false;
    bool applied = false;
    bool closed = false;
};

void WatchFrame(FrameSeen* seen) {
    // The frame is recognised by the page's line of text, not by its title. Finding it therefore
    // already proves that the page is shown, and pageText needs no search of its own.
    HWND frame = WaitForWindow([](HWND h) { return HasDescendantText(h, kPageText); });
    if (frame == nullptr) return;
    seen->found = true;
    seen->pageText = true;
    for (HWND child : Descendants(frame)) {
        if (ClassName(child) != L"SysTabControl32") continue;
        seen->tabs = static_cast<int>(SendMessageW(child, TCM_GETITEMCOUNT, 0, 0));
        wchar_t text[128] = L"";
        // The tab control writes the caption straight into text. A plain pointer works in this
        // message because the window belongs to this same process.
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        if (SendMessageW(child, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
            seen->tabText = text;
    }
    // Apply (enabled or not: a page with nothing to edit leaves it grey),
    // then OK.
    for (HWND child : Descendants(frame)) {
        const std::wstring text = WindowText(child);
        // The caption is compared with and without the ampersand, which marks the mnemonic and is
        // part of the window text.
        if (ClassName(child) == L"Button" && (text == L"&Apply" || text == L"Apply") &&
            IsWindowEnabled(child)) {
            SendMessageW(child, BM_CLICK, 0, 0);
            seen->applied = true;
        }
    }
    // Posted, so the helper does not wait inside the frame's closing but goes on to the timed loop
    // below.
    PostMessageW(frame, WM_COMMAND, IDOK, 0);
    const DWORD start = GetTickCount();
    while (IsWindow(frame) && GetTickCount() - start < 5000) Sleep(20);
    seen->closed = !IsWindow(frame);
    // A second attempt to end the modal loop, for otherwise DoVerb would not return on the main
    // thread. closed stays false, so the check still fails.
    if (!seen->closed) PostMessageW(frame, WM_COMMAND, IDCANCEL, 0);
}

// Plays the part of the property frame for a page created on its own: SetObjects, Activate, Show,
// Apply, Deactivate, and at last SetObjects with no objects. This order is the one a page expects
// from a frame.
void CheckPageObject(const CLSID& pageClsid, IUnknown* control) {
    IPropertyPage* page = nullptr;
    if (!ExpectHr(CoCreateInstance(pageClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                   reinterpret_cast<void**>(&page)),
                  S_OK, "CoCreateInstance(property page)"))
        return;
    PROPPAGEINFO info = {};
    info.cb = sizeof info;
    if (ExpectHr(page->GetPageInfo(&info), S_OK, "GetPageInfo")) {
        orva::winetest::ExpectText(info.pszTitle, L"General", "page title");
        orva::winetest::ExpectText(info.pszDocString, L"Names to appear in the control",
                                   "page description");
        orva::winetest::ExpectText(info.pszHelpFile, L"ORVA_RFID.HLP", "page help file");
        ExpectEq(static_cast<long>(info.dwHelpContext), 0, "page help context");
        Expect(info.size.cx > 179 && info.size.cy > 62, "page size in pixels from the template",
               std::to_string(info.size.cx) + " x " + std::to_string(info.size.cy));
        // The three strings were allocated by the page for its caller and are freed here, after
        // the comparisons.
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        CoTaskMemFree(info.pszHelpFile);
    }
    // The system class Static needs no registration. Without WS_VISIBLE the window stays hidden,
    // which does not matter to HasDescendantText, as it enumerates hidden children too.
    HWND parent = CreateWindowExW(0, L"Static", L"frame", WS_POPUP, 0, 0, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
    IUnknown* objects[] = {control};
    ExpectHr(page->SetObjects(1, objects), S_OK, "SetObjects");
    RECT rc = {0, 0, 300, 120};
    if (ExpectHr(page->Activate(parent, &rc, TRUE), S_OK, "Activate")) {
        ExpectHr(page->Show(SW_SHOW), S_OK, "Show");
        Expect(HasDescendantText(parent, kPageText), "the page shows its one line");
        ExpectHr(page->IsPageDirty(), S_FALSE, "the page is clean");
        ExpectHr(page->Apply(), S_OK, "Apply");
        ExpectHr(page->IsPageDirty(), S_FALSE, "the page is clean after Apply");
        ExpectHr(page->Deactivate(), S_OK, "Deactivate");
        // Has to be looked at before DestroyWindow, which would remove the page's window along
        // with its parent and hide a failure of Deactivate.
        Expect(!HasDescendantText(parent, kPageText), "Deactivate removes the page's window");
    }
    // Makes the page give up its reference to the control before the page itself is released.
    page->SetObjects(0, nullptr);
    page->Release();
    DestroyWindow(parent);
}

}  // namespace

void CheckPropertyPages(IUnknown* control) {
    ISpecifyPropertyPages* specify =
        Query<ISpecifyPropertyPages>(control, IID_ISpecifyPropertyPages, "ISpecifyPropertyPages");
    if (specify == nullptr) return;
    CAUUID pages = {0, nullptr};
    ExpectHr(specify->GetPages(&pages), S_OK, "GetPages");
    ExpectEq(static_cast<long>(pages.cElems), 1, "the control lists one property page");
    // Copied out before the array is freed. With an empty list the null GUID takes its place, and
    // the function ends below without creating a page.
    const CLSID pageClsid = pages.cElems > 0 ? pages.pElems[0] : GUID_NULL;
    CoTaskMemFree(pages.pElems);
    specify->Release();
    if (IsEqualCLSID(pageClsid, GUID_NULL)) return;
    CheckPageObject(pageClsid, control);

    IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
    if (ole == nullptr) return;
    // Taken before the frame opens, so that it can be compared with the state after OK.
    const SavedSet before = SaveToStream(control);
    FrameSeen seen;
    // Starts as a failure: if the helper thread cannot be created, the verb is never run and the
    // check below must not pass.
    HRESULT hr = E_FAIL;
    WhileBlocked(
        [&] { hr = ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, nullptr, nullptr); },
        [&] { WatchFrame(&seen); });
    ExpectHr(hr, S_OK, "DoVerb(OLEIVERB_PROPERTIES)");
    Expect(seen.found,
           "the property frame shows the page's line \"sorry - maybe in a future version\"");
    ExpectEq(seen.tabs, 1, "the property frame has one page");
    orva::winetest::ExpectText(seen.tabText.c_str(), L"General", "the page's tab caption");
    Expect(seen.closed, "OK closes the property frame");
    const SavedSet after = SaveToStream(control);
    // Two failed saves would both hold no values and compare equal, so before.ok is asked first.
    Expect(before.ok && after.values == before.values,
           "applying the page changes nothing in the control");
    ole->Release();
}

}  // namespace orva::container
