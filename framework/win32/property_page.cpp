#include "property_page.h"

COlePropertyPage::COlePropertyPage() : m_xPropertyPage(this), m_pPageSite(nullptr) {}

COlePropertyPage::~COlePropertyPage() {
    if (m_pPageSite != nullptr) m_pPageSite->Release();
}

IUnknown* COlePropertyPage::GetInterface(REFIID iid) {
    if (IsEqualIID(iid, IID_IPropertyPage)) return &m_xPropertyPage;
    return CComTarget::GetInterface(iid);
}

HRESULT COlePropertyPage::OnActivate(HWND, LPCRECT, BOOL) { return E_NOTIMPL; }
HRESULT COlePropertyPage::OnDeactivate() { return E_NOTIMPL; }
HRESULT COlePropertyPage::OnGetPageInfo(PROPPAGEINFO*) { return E_NOTIMPL; }
HRESULT COlePropertyPage::OnSetObjects(ULONG, IUnknown**) { return E_NOTIMPL; }
HRESULT COlePropertyPage::OnShow(UINT) { return E_NOTIMPL; }
HRESULT COlePropertyPage::OnMove(LPCRECT) { return E_NOTIMPL; }
// Nothing edited, so nothing to apply.
HRESULT COlePropertyPage::OnIsPageDirty() { return S_FALSE; }
HRESULT COlePropertyPage::OnApply() { return S_OK; }
HRESULT COlePropertyPage::OnHelp(LPCOLESTR) { return E_NOTIMPL; }
HRESULT COlePropertyPage::OnTranslateAccelerator(MSG*) { return E_NOTIMPL; }

HRESULT COlePropertyPage::XPropertyPage::SetPageSite(IPropertyPageSite* pPageSite) {
    if (pPageSite != nullptr) pPageSite->AddRef();
    if (m_pOwner->m_pPageSite != nullptr) m_pOwner->m_pPageSite->Release();
    m_pOwner->m_pPageSite = pPageSite;
    return S_OK;
}

HRESULT COlePropertyPage::XPropertyPage::Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) {
    return m_pOwner->OnActivate(hWndParent, pRect, bModal);
}
HRESULT COlePropertyPage::XPropertyPage::Deactivate() { return m_pOwner->OnDeactivate(); }
HRESULT COlePropertyPage::XPropertyPage::GetPageInfo(PROPPAGEINFO* pPageInfo) {
    return m_pOwner->OnGetPageInfo(pPageInfo);
}
HRESULT COlePropertyPage::XPropertyPage::SetObjects(ULONG cObjects, IUnknown** ppUnk) {
    return m_pOwner->OnSetObjects(cObjects, ppUnk);
}
HRESULT COlePropertyPage::XPropertyPage::Show(UINT nCmdShow) { return m_pOwner->OnShow(nCmdShow); }
HRESULT COlePropertyPage::XPropertyPage::Move(LPCRECT pRect) { return m_pOwner->OnMove(pRect); }
HRESULT COlePropertyPage::XPropertyPage::IsPageDirty() { return m_pOwner->OnIsPageDirty(); }
HRESULT COlePropertyPage::XPropertyPage::Apply() { return m_pOwner->OnApply(); }
HRESULT COlePropertyPage::XPropertyPage::Help(LPCOLESTR pszHelpDir) { return m_pOwner->OnHelp(pszHelpDir); }
HRESULT COlePropertyPage::XPropertyPage::TranslateAccelerator(MSG* pMsg) {
    return m_pOwner->OnTranslateAccelerator(pMsg);
}
