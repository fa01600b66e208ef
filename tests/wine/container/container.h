// SPDX-License-Identifier: MIT
// The test container: creates the control the way a form designer does and
// checks its presentation through the OLE interfaces. Each group of checks
// lives in its own file and records its results with orva::winetest::Expect.
#pragma once

#include <windows.h>

#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>

#include <functional>
#include <string>
#include <vector>

namespace orva::container {

constexpr wchar_t kControlProgId[] = L"ORVARFID.ORVARFIDCtrl.1";
constexpr wchar_t kAboutTitle[] = L"About Velmar RFID Control";
constexpr wchar_t kPageText[] = L"sorry - maybe in a future version";
constexpr LANGID kResourceLanguage = 0x0C07;  // German (Austria)

// A new control, or nullptr (after a failed check).
IUnknown* CreateControl();

// The interface iid of object, or nullptr (after a failed check).
IUnknown* QueryRaw(IUnknown* object, REFIID iid, const char* name);
template <class I>
I* Query(IUnknown* object, REFIID iid, const char* name) {
    return static_cast<I*>(static_cast<void*>(QueryRaw(object, iid, name)));
}

// Runs watch on a helper thread while the calling thread runs blocking (a
// modal dialog's loop); the helper's wait is bounded, so a missing window
// ends the wait instead of hanging the test.
void WhileBlocked(const std::function<void()>& blocking, const std::function<void()>& watch);

// The first top-level window of this process for which match is true, waited
// for up to timeoutMs.
HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs = 10000);
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// The child windows of parent, at every depth.
std::vector<HWND> Descendants(HWND parent);

// The groups of checks.
void CheckDrawing(IUnknown* control);
void CheckPersistence();
void CheckOleObject(IUnknown* control);
void CheckQuickActivate();
void CheckHide();
void CheckAboutBox(IUnknown* control);
void CheckPropertyPages(IUnknown* control);
void CheckResources(const std::wstring& modulePath);

// The control's saved properties: the values of its stream's record, named as
// docs/persistence.md names them; ok when the stream holds exactly one record.
struct SavedSet {
    bool ok = false;
    std::vector<std::pair<std::wstring, long>> values;
    bool Get(const wchar_t* name, long& value) const;
};
SavedSet SaveToStream(IUnknown* control);

}  // namespace orva::container
