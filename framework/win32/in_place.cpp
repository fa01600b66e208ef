// OleEmbedding: in-place activation (IOleInPlaceObject,
// IOleInPlaceActiveObject) and the control's window, a child of the site's
// window that paints through OnDraw.
#include "framework/win32/control_module.h"
#include "framework/win32/ole_embedding.h"

namespace {

const wchar_t kWindowClass[] = L"OrvaOleControlWindow";

}  // namespace

LRESULT CALLBACK OleEmbedding::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<OleEmbedding*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    switch (message) {
        case WM_PAINT:
            if (self != nullptr) {
                PAINTSTRUCT ps;
                HDC hdc = BeginPaint(hWnd, &ps);
                RECT client;
                GetClientRect(hWnd, &client);
                self->OnDraw(hdc, client, ps.rcPaint);
                EndPaint(hWnd, &ps);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            if (self != nullptr && self->m_hWnd == hWnd) self->m_hWnd = nullptr;
            SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
            break;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

bool OleEmbedding::CreateControlWindow(HWND parent, const RECT& rcPos, bool visible) {
    WNDCLASSW wc = {};
    if (!GetClassInfoW(ModuleInstance(), kWindowClass, &wc)) {
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &OleEmbedding::WindowProc;
        wc.hInstance = ModuleInstance();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kWindowClass;
        if (RegisterClassW(&wc) == 0) return false;
    }
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    m_hWnd = CreateWindowExW(0, kWindowClass, L"", style, rcPos.left, rcPos.top,
                             rcPos.right - rcPos.left, rcPos.bottom - rcPos.top, parent, nullptr,
                             ModuleInstance(), this);
    return m_hWnd != nullptr;
}

HRESULT OleEmbedding::InPlaceActivate(LONG verb, IOleClientSite* activeSite, LPCRECT rcPos) {
    IOleClientSite* site = activeSite != nullptr ? activeSite : m_pClientSite;
    if (site == nullptr) return E_NOINTERFACE;
    if (m_pInPlaceSite == nullptr) {
        IOleInPlaceSite* inPlaceSite = nullptr;
        if (FAILED(
                site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))))
            return E_NOINTERFACE;
        if (inPlaceSite->CanInPlaceActivate() != S_OK) {
            inPlaceSite->Release();
            return E_FAIL;
        }
        m_pInPlaceSite = inPlaceSite;
        m_pInPlaceSite->OnInPlaceActivate();

        HWND parent = nullptr;
        RECT pos = {0, 0, 0, 0};
        RECT clip = {0, 0, 0, 0};
        OLEINPLACEFRAMEINFO frameInfo = {};
        frameInfo.cb = sizeof frameInfo;
        m_pInPlaceSite->GetWindow(&parent);
        if (FAILED(m_pInPlaceSite->GetWindowContext(&m_pInPlaceFrame, &m_pInPlaceDoc, &pos, &clip,
                                                    &frameInfo))) {
            m_pInPlaceFrame = nullptr;
            m_pInPlaceDoc = nullptr;
        }
        if (rcPos != nullptr) pos = *rcPos;
        // A control marked invisible at run time stays hidden in run mode.
        const bool visible =
            (GetMiscStatus() & OLEMISC_INVISIBLEATRUNTIME) == 0 || !AmbientUserMode();
        if (parent == nullptr || !CreateControlWindow(parent, pos, visible)) {
            InPlaceDeactivate();
            return E_FAIL;
        }
    }
    if (verb == OLEIVERB_UIACTIVATE && !m_bUIActive) {
        m_bUIActive = true;
        m_pInPlaceSite->OnUIActivate();
        if (m_pInPlaceFrame != nullptr)
            m_pInPlaceFrame->SetActiveObject(&m_xOleInPlaceActiveObject, nullptr);
        if (m_pInPlaceDoc != nullptr)
            m_pInPlaceDoc->SetActiveObject(&m_xOleInPlaceActiveObject, nullptr);
        if (m_pInPlaceFrame != nullptr) m_pInPlaceFrame->SetBorderSpace(nullptr);
        if (m_pInPlaceDoc != nullptr) m_pInPlaceDoc->SetBorderSpace(nullptr);
    }
    return S_OK;
}

HRESULT OleEmbedding::UIDeactivate() {
    if (!m_bUIActive) return S_OK;
    m_bUIActive = false;
    if (m_pInPlaceFrame != nullptr) m_pInPlaceFrame->SetActiveObject(nullptr, nullptr);
    if (m_pInPlaceDoc != nullptr) m_pInPlaceDoc->SetActiveObject(nullptr, nullptr);
    if (m_pInPlaceSite != nullptr) m_pInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT OleEmbedding::InPlaceDeactivate() {
    if (m_pInPlaceSite == nullptr) return S_OK;
    UIDeactivate();
    if (m_hWnd != nullptr) {
        HWND hWnd = m_hWnd;
        m_hWnd = nullptr;
        DestroyWindow(hWnd);
    }
    ReleaseAndClear(m_pInPlaceFrame);
    ReleaseAndClear(m_pInPlaceDoc);
    IOleInPlaceSite* site = m_pInPlaceSite;
    m_pInPlaceSite = nullptr;
    site->OnInPlaceDeactivate();
    site->Release();
    return S_OK;
}

HRESULT OleEmbedding::SetObjectRects(LPCRECT rcPos) {
    if (rcPos == nullptr) return E_POINTER;
    if (m_hWnd != nullptr)
        MoveWindow(m_hWnd, rcPos->left, rcPos->top, rcPos->right - rcPos->left,
                   rcPos->bottom - rcPos->top, TRUE);
    return S_OK;
}

// --- IOleInPlaceObject -----------------------------------------------------

HRESULT OleEmbedding::OleInPlaceObjectPart::GetWindow(HWND* phwnd) {
    if (phwnd == nullptr) return E_POINTER;
    *phwnd = m_pOwner->m_hWnd;
    return *phwnd != nullptr ? S_OK : E_FAIL;
}

HRESULT OleEmbedding::OleInPlaceObjectPart::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT OleEmbedding::OleInPlaceObjectPart::InPlaceDeactivate() {
    return m_pOwner->InPlaceDeactivate();
}

HRESULT OleEmbedding::OleInPlaceObjectPart::UIDeactivate() { return m_pOwner->UIDeactivate(); }

HRESULT OleEmbedding::OleInPlaceObjectPart::SetObjectRects(LPCRECT lprcPosRect, LPCRECT) {
    return m_pOwner->SetObjectRects(lprcPosRect);
}

HRESULT OleEmbedding::OleInPlaceObjectPart::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// --- IOleInPlaceActiveObject -----------------------------------------------

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::GetWindow(HWND* phwnd) {
    return m_pOwner->m_xOleInPlaceObject.GetWindow(phwnd);
}

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::TranslateAccelerator(LPMSG) { return S_FALSE; }

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::OnFrameWindowActivate(BOOL) { return S_OK; }

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::OnDocWindowActivate(BOOL) { return S_OK; }

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*,
                                                               BOOL) {
    return S_OK;
}

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::EnableModeless(BOOL) { return S_OK; }
