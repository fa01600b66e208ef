// SPDX-License-Identifier: MIT
// OleEmbedding: IViewObject2. Every drawing request, into a screen, printer,
// memory or metafile device context, goes to the control's OnDraw.
#include "framework/win32/ole_embedding.h"

// Draws the control on request and tells its container when the picture has changed. The view
// interface keeps no state of its own: the one advise sink, its aspects and its flags live in the
// owning OleEmbedding, where SetAdvise stores them and SendViewChange reads them. A change goes
// two ways, to the sink and to the control's own window if it has one. Freezing is not supported,
// and the extent comes from the OLE object part.
void OleEmbedding::SendViewChange() {
    // The mask decides: a sink registered for DVASPECT_ICON (4) alone hears nothing, as 4 & 1 is
    // 0.
    if (m_viewAdviseSink != nullptr && (m_viewAdviseAspects & DVASPECT_CONTENT) != 0)
        m_viewAdviseSink->OnViewChange(DVASPECT_CONTENT, -1);
    // Only marks the window for repainting; the drawing follows with its next WM_PAINT.
    if (m_window != nullptr) InvalidateRect(m_window, nullptr, TRUE);
}

HRESULT OleEmbedding::ViewObjectPart::Draw(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC,
                                           HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL,
                                           BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    if (dwDrawAspect != DVASPECT_CONTENT && dwDrawAspect != DVASPECT_DOCPRINT) return DV_E_DVASPECT;
    if (hdcDraw == nullptr) return E_INVALIDARG;
    RECT bounds;
    if (lprcBounds != nullptr) {
        bounds = {lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
    } else if (m_owner->m_window != nullptr) {
        // An active control draws over its own window when no bounds are given.
        GetClientRect(m_owner->m_window, &bounds);
    } else {
        return E_INVALIDARG;
    }
    // The same rectangle is passed twice, so a request is never narrowed to a part of the bounds.
    m_owner->OnDraw(hdcDraw, bounds, bounds);
    return S_OK;
}

HRESULT OleEmbedding::ViewObjectPart::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                                  LOGPALETTE** ppColorSet) {
    if (ppColorSet == nullptr) return E_POINTER;
    *ppColorSet = nullptr;
    return S_FALSE;  // no particular palette
}

HRESULT OleEmbedding::ViewObjectPart::Freeze(DWORD, LONG, void*, DWORD* pdwFreeze) {
    if (pdwFreeze != nullptr) *pdwFreeze = 0;
    return E_NOTIMPL;
}

HRESULT OleEmbedding::ViewObjectPart::Unfreeze(DWORD) { return E_NOTIMPL; }

HRESULT OleEmbedding::ViewObjectPart::SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) {
    // AddRef comes before the old sink's Release, so setting the same sink again cannot destroy it
    // in between. A null sink ends the connection.
    if (pAdvSink != nullptr) pAdvSink->AddRef();
    if (m_owner->m_viewAdviseSink != nullptr) m_owner->m_viewAdviseSink->Release();
    m_owner->m_viewAdviseSink = pAdvSink;
    m_owner->m_viewAdviseAspects = aspects;
    m_owner->m_viewAdviseFlags = advf;
    // ADVF_PRIMEFIRST asks for a first notification at once; it has to follow the assignments
    // above, which SendViewChange reads.
    if (pAdvSink != nullptr && (advf & ADVF_PRIMEFIRST) != 0) m_owner->SendViewChange();
    return S_OK;
}

HRESULT OleEmbedding::ViewObjectPart::GetAdvise(DWORD* pAspects, DWORD* pAdvf,
                                                IAdviseSink** ppAdvSink) {
    if (pAspects != nullptr) *pAspects = m_owner->m_viewAdviseAspects;
    if (pAdvf != nullptr) *pAdvf = m_owner->m_viewAdviseFlags;
    if (ppAdvSink != nullptr) {
        *ppAdvSink = m_owner->m_viewAdviseSink;
        // The caller gets its own reference and must release it.
        if (*ppAdvSink != nullptr) (*ppAdvSink)->AddRef();
    }
    return S_OK;
}

HRESULT OleEmbedding::ViewObjectPart::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*,
                                                LPSIZEL lpsizel) {
    return m_owner->m_oleObject.GetExtent(dwDrawAspect, lpsizel);
}
