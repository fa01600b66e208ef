// SPDX-License-Identifier: MIT
// COlePropertyPage: a property page object (IPropertyPage) that shows a child
// dialog template inside the system's property frame. The page's caption is a
// string of the module; its help information goes to the frame with
// GetPageInfo. The derived class exchanges its properties in DoDataExchange,
// which runs when the page is shown (loading) and when it is applied (saving).
#pragma once

#include <ocidl.h>

#include <string>
#include <vector>

#include "framework/win32/com_object.h"
#include "framework/win32/dialog.h"

class COlePropertyPage;

// One data exchange between a page and the objects it edits.
struct CDataExchange {
    COlePropertyPage* page;
    bool saveAndValidate;  // true: from the page into the objects
};

// The last step of every page's DoDataExchange: when saving, the page's
// edits have reached the objects and the page is clean again.
void DDP_PostProcessing(CDataExchange* pDX);

class COlePropertyPage : public ComTarget {
  public:
    COlePropertyPage(UINT idTemplate, UINT idCaption);
    ~COlePropertyPage() override;

    void SetHelpInfo(const wchar_t* lpszDocString, const wchar_t* lpszHelpFile = nullptr,
                     DWORD dwHelpContext = 0);
    virtual void DoDataExchange(CDataExchange* pDX);

    void SetModifiedFlag(bool modified = true);
    bool IsModified() const { return m_modified; }
    HWND GetSafeHwnd() const { return m_dialog.GetSafeHwnd(); }
    // The objects whose properties the page shows (SetObjects).
    const std::vector<IUnknown*>& Objects() const { return m_objects; }

  protected:
    IUnknown* GetInterface(REFIID iid) override;

  private:
    void ReleaseObjects();

    class PropertyPagePart : public InterfacePart<IPropertyPage, COlePropertyPage> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* pPageSite) override;
        HRESULT STDMETHODCALLTYPE Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) override;
        HRESULT STDMETHODCALLTYPE Deactivate() override;
        HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* pPageInfo) override;
        HRESULT STDMETHODCALLTYPE SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
        HRESULT STDMETHODCALLTYPE Show(UINT nCmdShow) override;
        HRESULT STDMETHODCALLTYPE Move(LPCRECT pRect) override;
        HRESULT STDMETHODCALLTYPE IsPageDirty() override;
        HRESULT STDMETHODCALLTYPE Apply() override;
        HRESULT STDMETHODCALLTYPE Help(LPCOLESTR pszHelpDir) override;
        HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* pMsg) override;
    };

    PropertyPagePart m_propertyPage;
    CDialog m_dialog;
    UINT m_captionId;
    std::wstring m_docString;
    std::wstring m_helpFile;
    DWORD m_helpContext = 0;
    IPropertyPageSite* m_pageSite = nullptr;
    std::vector<IUnknown*> m_objects;
    bool m_modified = false;
};
