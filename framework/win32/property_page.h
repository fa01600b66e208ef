// COlePropertyPage: the COM side of a property page. The page class derives
// from it and names its class; the page's presentation (its dialog, the
// exchange with the controls it edits) answers IPropertyPage through the
// virtual operations below, which for now report that they are not there.
#pragma once

#include "com_object.h"

#include <ocidl.h>

class COlePropertyPage : public CComTarget {
public:
    COlePropertyPage();
    ~COlePropertyPage() override;

    virtual HRESULT GetClassID(LPCLSID pclsid) = 0;

    // The frame that shows the page; held from SetPageSite until it is reset.
    IPropertyPageSite* PageSite() const { return m_pPageSite; }

protected:
    IUnknown* GetInterface(REFIID iid) override;

    virtual HRESULT OnActivate(HWND hWndParent, LPCRECT pRect, BOOL bModal);
    virtual HRESULT OnDeactivate();
    virtual HRESULT OnGetPageInfo(PROPPAGEINFO* pPageInfo);
    virtual HRESULT OnSetObjects(ULONG cObjects, IUnknown** ppUnk);
    virtual HRESULT OnShow(UINT nCmdShow);
    virtual HRESULT OnMove(LPCRECT pRect);
    virtual HRESULT OnIsPageDirty();
    virtual HRESULT OnApply();
    virtual HRESULT OnHelp(LPCOLESTR pszHelpDir);
    virtual HRESULT OnTranslateAccelerator(MSG* pMsg);

private:
    class XPropertyPage : public CInterfacePart<IPropertyPage, COlePropertyPage> {
    public:
        using CInterfacePart::CInterfacePart;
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

    XPropertyPage m_xPropertyPage;
    IPropertyPageSite* m_pPageSite;
};
