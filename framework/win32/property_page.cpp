// SPDX-License-Identifier: MIT
#include "framework/win32/property_page.h"

#include <cstring>

#include "framework/win32/control_module.h"

namespace {

// A CoTaskMemAlloc copy of text, or nullptr for an empty text.
LPOLESTR TaskString(const wchar_t* text, size_t length) {
    // The length is passed in because the text need not be terminated. The caller owns the copy
    // and frees it with CoTaskMemFree; nullptr also stands for a failed allocation.
    if (length == 0) return nullptr;
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(wchar_t)));
    if (copy == nullptr) return nullptr;
    memcpy(copy, text, length * sizeof(wchar_t));
    copy[length] = L'\0';
    return copy;
}

}  // namespace

void DDP_PostProcessing(CDataExchange* pDX) {
    // Only the exchange from page to objects makes the page clean; the one that fills the page on
    // activation leaves the flag as it is.
    if (pDX->saveAndValidate) pDX->page->SetModifiedFlag(false);
}

COlePropertyPage::COlePropertyPage(UINT idTemplate, UINT idCaption)
    : m_propertyPage(this), m_dialog(ModuleInstance(), idTemplate), m_captionId(idCaption) {}

// Gives back the references taken in SetObjects and SetPageSite, for a frame that did not clear
// them with empty calls first.
COlePropertyPage::~COlePropertyPage() {
    m_dialog.Destroy();
    ReleaseObjects();
    if (m_pageSite != nullptr) m_pageSite->Release();
}

void COlePropertyPage::SetHelpInfo(const wchar_t* lpszDocString, const wchar_t* lpszHelpFile,
                                   DWORD dwHelpContext) {
    // A null text is kept as an empty one, which GetPageInfo reports as a null pointer again.
    m_docString = lpszDocString != nullptr ? lpszDocString : L"";
    m_helpFile = lpszHelpFile != nullptr ? lpszHelpFile : L"";
    m_helpContext = dwHelpContext;
}

// Moves no values itself. An override has to call DDP_PostProcessing too, or clear the flag on its
// own, for the page to be clean after Apply.
void COlePropertyPage::DoDataExchange(CDataExchange* pDX) { DDP_PostProcessing(pDX); }

void COlePropertyPage::SetModifiedFlag(bool modified) {
    const bool changed = modified != m_modified;
    // Stored before the site is told, so a frame that calls IsPageDirty from within OnStatusChange
    // gets the new state.
    m_modified = modified;
    // The frame enables its Apply button for a page that reports a change.
    if (changed && m_pageSite != nullptr)
        m_pageSite->OnStatusChange(modified ? PROPPAGESTATUS_DIRTY : 0);
}

IUnknown* COlePropertyPage::GetInterface(REFIID iid) {
    if (IsEqualIID(iid, IID_IPropertyPage)) return &m_propertyPage;
    return ComTarget::GetInterface(iid);
}

void COlePropertyPage::ReleaseObjects() {
    for (IUnknown* object : m_objects) object->Release();
    // Emptied so that the next SetObjects or the destructor does not release the same objects
    // twice.
    m_objects.clear();
}

// --- IPropertyPage ---------------------------------------------------------

HRESULT COlePropertyPage::PropertyPagePart::SetPageSite(IPropertyPageSite* pPageSite) {
    // The new site is referenced before the old one is released, so passing the same site again
    // cannot destroy it in between. A null site just drops the old one.
    if (pPageSite != nullptr) pPageSite->AddRef();
    if (m_owner->m_pageSite != nullptr) m_owner->m_pageSite->Release();
    m_owner->m_pageSite = pPageSite;
    return S_OK;
}

HRESULT COlePropertyPage::PropertyPagePart::Activate(HWND hWndParent, LPCRECT pRect, BOOL) {
    if (pRect == nullptr) return E_POINTER;
    if (!m_owner->m_dialog.Create(hWndParent)) return E_OUTOFMEMORY;
    // The window has to exist by now, since Move fails without one, and so that the exchange below
    // has controls to fill.
    Move(pRect);
    CDataExchange dx = {m_owner, false};
    m_owner->DoDataExchange(&dx);
    return S_OK;
}

HRESULT COlePropertyPage::PropertyPagePart::Deactivate() {
    // Only the window goes. The objects, the site and the modified flag stay, so the page can be
    // activated again.
    m_owner->m_dialog.Destroy();
    return S_OK;
}

HRESULT COlePropertyPage::PropertyPagePart::GetPageInfo(PROPPAGEINFO* pPageInfo) {
    if (pPageInfo == nullptr) return E_POINTER;
    const wchar_t* caption = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself instead of
    // copying it. That text need not be terminated, so the returned length is needed; a missing
    // string gives 0 and a null title.
    const int length =
        LoadStringW(ModuleInstance(), m_owner->m_captionId, reinterpret_cast<LPWSTR>(&caption), 0);
    SIZE size = {0, 0};
    // Measured from the template, so a frame can ask for the size before Activate has created a
    // window.
    CDialog::MeasureTemplate(ModuleInstance(), m_owner->m_dialog.TemplateID(), &size);
    pPageInfo->cb = sizeof(PROPPAGEINFO);
    pPageInfo->pszTitle = TaskString(caption, length > 0 ? static_cast<size_t>(length) : 0);
    pPageInfo->size = size;
    pPageInfo->pszDocString = TaskString(m_owner->m_docString.c_str(), m_owner->m_docString.size());
    pPageInfo->pszHelpFile = TaskString(m_owner->m_helpFile.c_str(), m_owner->m_helpFile.size());
    pPageInfo->dwHelpContext = m_owner->m_helpContext;
    return S_OK;
}

HRESULT COlePropertyPage::PropertyPagePart::SetObjects(ULONG cObjects, IUnknown** ppUnk) {
    if (cObjects > 0 && ppUnk == nullptr) return E_POINTER;
    // Releasing first is harmless for an object in both the old and the new array, because the
    // caller holds its own references during the call.
    m_owner->ReleaseObjects();
    for (ULONG i = 0; i < cObjects; ++i) {
        // Null entries are dropped, as ReleaseObjects calls every stored pointer without a check.
        if (ppUnk[i] == nullptr) continue;
        ppUnk[i]->AddRef();
        m_owner->m_objects.push_back(ppUnk[i]);
    }
    return S_OK;
}

HRESULT COlePropertyPage::PropertyPagePart::Show(UINT nCmdShow) {
    HWND window = m_owner->GetSafeHwnd();
    // There is a window only between Activate and Deactivate.
    if (window == nullptr) return E_UNEXPECTED;
    ShowWindow(window, nCmdShow);
    return S_OK;
}

HRESULT COlePropertyPage::PropertyPagePart::Move(LPCRECT pRect) {
    if (pRect == nullptr) return E_POINTER;
    HWND window = m_owner->GetSafeHwnd();
    if (window == nullptr) return E_UNEXPECTED;
    // MoveWindow takes a width and height, not corners: left 10 and right 210 give a width of 200.
    MoveWindow(window, pRect->left, pRect->top, pRect->right - pRect->left,
               pRect->bottom - pRect->top, TRUE);
    return S_OK;
}

HRESULT COlePropertyPage::PropertyPagePart::IsPageDirty() {
    return m_owner->m_modified ? S_OK : S_FALSE;
}

HRESULT COlePropertyPage::PropertyPagePart::Apply() {
    // True selects the direction from page to objects; DDP_PostProcessing then clears the modified
    // flag and the site hears of it.
    CDataExchange dx = {m_owner, true};
    m_owner->DoDataExchange(&dx);
    return S_OK;
}

// The frame offers the help file and context of GetPageInfo itself.
HRESULT COlePropertyPage::PropertyPagePart::Help(LPCOLESTR) { return E_NOTIMPL; }

HRESULT COlePropertyPage::PropertyPagePart::TranslateAccelerator(MSG* pMsg) {
    if (pMsg == nullptr) return E_POINTER;
    HWND window = m_owner->GetSafeHwnd();
    // S_FALSE hands the message back to the frame, also while the page has no window.
    return window != nullptr && IsDialogMessageW(window, pMsg) ? S_OK : S_FALSE;
}
