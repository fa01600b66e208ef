// SPDX-License-Identifier: MIT
// OleEmbedding: in-place activation (IOleInPlaceObject,
// IOleInPlaceActiveObject) and the control's window, a child of the site's
// window that paints through OnDraw.
#include "framework/win32/control_module.h"
#include "framework/win32/ole_embedding.h"

namespace {

// Activates the control in place and owns its window. InPlaceActivate asks the site for
// permission, takes the frame and document pointers and creates the child window, whose WindowProc
// sends painting to OnDraw. UIDeactivate and InPlaceDeactivate undo those steps, and the two
// interface parts at the end forward to the owner or give fixed answers. A non-null m_inPlaceSite
// marks the in-place state and m_uiActive the UI state on top of it, so repeated calls do no work
// twice.
const wchar_t kWindowClass[] = L"OrvaOleControlWindow";

}  // namespace

LRESULT CALLBACK OleEmbedding::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the last argument of CreateWindowExW, the owning object. Storing it in
    // the window's user data lets this static procedure find the object for later messages; a
    // message that comes earlier finds null and gets the default handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<OleEmbedding*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    switch (message) {
        case WM_PAINT:
            if (self != nullptr) {
                // BeginPaint validates the update region. Without the BeginPaint and EndPaint pair
                // Windows would keep sending WM_PAINT.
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
            // The window can also die with its parent, without InPlaceDeactivate. Clearing the
            // member then keeps later calls from using a dead handle.
            if (self != nullptr && self->m_window == hWnd) self->m_window = nullptr;
            SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
            break;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

// Makes the child window, registering its class on first use; false when either step fails. The
// rectangle is in the parent's client coordinates: {10, 20, 110, 70} gives a window 100 wide and
// 50 high at (10, 20).
bool OleEmbedding::CreateControlWindow(HWND parent, const RECT& position, bool visible) {
    WNDCLASSW wc = {};
    if (!GetClassInfoW(ModuleInstance(), kWindowClass, &wc)) {
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &OleEmbedding::WindowProc;
        wc.hInstance = ModuleInstance();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // Windows takes a system colour index plus one in place of a brush handle, so that index 0
        // is not mistaken for no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kWindowClass;
        if (RegisterClassW(&wc) == 0) return false;
    }
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    m_window = CreateWindowExW(0, kWindowClass, L"", style, position.left, position.top,
                               position.right - position.left, position.bottom - position.top,
                               parent, nullptr, ModuleInstance(), this);
    return m_window != nullptr;
}

bool OleEmbedding::ShowsWindow() {
    // A control marked invisible at run time stays hidden in run mode.
    return (GetMiscStatus() & OLEMISC_INVISIBLEATRUNTIME) == 0 || !AmbientUserMode();
}

// Brings the control to the in-place state, and on to the UI state when the verb is
// OLEIVERB_UIACTIVATE. The caller's site goes before the stored one; with neither, nothing
// changes.
HRESULT OleEmbedding::InPlaceActivate(LONG verb, IOleClientSite* activeSite, LPCRECT position) {
    IOleClientSite* site = activeSite != nullptr ? activeSite : m_clientSite;
    if (site == nullptr) return E_NOINTERFACE;
    if (m_inPlaceSite == nullptr) {
        IOleInPlaceSite* inPlaceSite = nullptr;
        if (FAILED(
                site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))))
            return E_NOINTERFACE;
        // A site refuses with S_FALSE, which SUCCEEDED would accept, so the test is for S_OK
        // itself.
        if (inPlaceSite->CanInPlaceActivate() != S_OK) {
            inPlaceSite->Release();
            return E_FAIL;
        }
        // The reference from QueryInterface passes to the member; InPlaceDeactivate releases it.
        m_inPlaceSite = inPlaceSite;
        m_inPlaceSite->OnInPlaceActivate();

        HWND parent = nullptr;
        RECT pos = {0, 0, 0, 0};
        RECT clip = {0, 0, 0, 0};
        OLEINPLACEFRAMEINFO frameInfo = {};
        frameInfo.cb = sizeof frameInfo;
        m_inPlaceSite->GetWindow(&parent);
        if (FAILED(m_inPlaceSite->GetWindowContext(&m_inPlaceFrame, &m_inPlaceDoc, &pos, &clip,
                                                   &frameInfo))) {
            // After a failure both pointers are null, so the checks before each later use skip
            // them.
            m_inPlaceFrame = nullptr;
            m_inPlaceDoc = nullptr;
        }
        // A rectangle from the caller overrides the one the site reported.
        if (position != nullptr) pos = *position;
        if (parent == nullptr || !CreateControlWindow(parent, pos, ShowsWindow())) {
            // The site has already been told of the activation, so the full deactivation runs to
            // send the matching notice and release the pointers.
            InPlaceDeactivate();
            return E_FAIL;
        }
    } else if (m_window != nullptr && ShowsWindow()) {
        // A control that Hide took from view comes back.
        ShowWindow(m_window, SW_SHOWNA);
    }
    if (verb == OLEIVERB_UIACTIVATE && !m_uiActive) {
        // Set before calling out, so that a nested activation from the host does not repeat these
        // steps.
        m_uiActive = true;
        m_inPlaceSite->OnUIActivate();
        if (m_inPlaceFrame != nullptr)
            m_inPlaceFrame->SetActiveObject(&m_oleInPlaceActiveObject, nullptr);
        if (m_inPlaceDoc != nullptr)
            m_inPlaceDoc->SetActiveObject(&m_oleInPlaceActiveObject, nullptr);
        // A null border space tells the host that the control brings no tools of its own, so the
        // host may keep its own in place.
        if (m_inPlaceFrame != nullptr) m_inPlaceFrame->SetBorderSpace(nullptr);
        if (m_inPlaceDoc != nullptr) m_inPlaceDoc->SetBorderSpace(nullptr);
    }
    return S_OK;
}

HRESULT OleEmbedding::UIDeactivate() {
    if (!m_uiActive) return S_OK;
    m_uiActive = false;
    if (m_inPlaceFrame != nullptr) m_inPlaceFrame->SetActiveObject(nullptr, nullptr);
    if (m_inPlaceDoc != nullptr) m_inPlaceDoc->SetActiveObject(nullptr, nullptr);
    // FALSE says that no undo state is kept, in line with the answer of ReactivateAndUndo.
    if (m_inPlaceSite != nullptr) m_inPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

// Leaves the UI state first, while the frame, document and site pointers are still held, then
// destroys the window and releases the pointers. A second call returns at once.
HRESULT OleEmbedding::InPlaceDeactivate() {
    if (m_inPlaceSite == nullptr) return S_OK;
    UIDeactivate();
    if (m_window != nullptr) {
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
    ReleaseAndClear(m_inPlaceFrame);
    ReleaseAndClear(m_inPlaceDoc);
    // The member is cleared before the site is notified, so a nested call from the host ends at
    // the first check; the local pointer holds the reference until Release.
    IOleInPlaceSite* site = m_inPlaceSite;
    m_inPlaceSite = nullptr;
    site->OnInPlaceDeactivate();
    site->Release();
    return S_OK;
}

// Without a window the call succeeds and the rectangle is not kept.
HRESULT OleEmbedding::SetObjectRects(LPCRECT position) {
    if (position == nullptr) return E_POINTER;
    if (m_window != nullptr)
        MoveWindow(m_window, position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
    return S_OK;
}

// --- IOleInPlaceObject -----------------------------------------------------

HRESULT OleEmbedding::OleInPlaceObjectPart::GetWindow(HWND* phwnd) {
    if (phwnd == nullptr) return E_POINTER;
    *phwnd = m_owner->m_window;
    return *phwnd != nullptr ? S_OK : E_FAIL;
}

HRESULT OleEmbedding::OleInPlaceObjectPart::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT OleEmbedding::OleInPlaceObjectPart::InPlaceDeactivate() {
    return m_owner->InPlaceDeactivate();
}

HRESULT OleEmbedding::OleInPlaceObjectPart::UIDeactivate() { return m_owner->UIDeactivate(); }

// The clipping rectangle is ignored; only the position reaches the window.
HRESULT OleEmbedding::OleInPlaceObjectPart::SetObjectRects(LPCRECT lprcPosRect, LPCRECT) {
    return m_owner->SetObjectRects(lprcPosRect);
}

HRESULT OleEmbedding::OleInPlaceObjectPart::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// --- IOleInPlaceActiveObject -----------------------------------------------

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::GetWindow(HWND* phwnd) {
    return m_owner->m_oleInPlaceObject.GetWindow(phwnd);
}

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// S_FALSE reports the key as not translated, which leaves it to the host.
HRESULT OleEmbedding::OleInPlaceActiveObjectPart::TranslateAccelerator(LPMSG) { return S_FALSE; }

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::OnFrameWindowActivate(BOOL) { return S_OK; }

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::OnDocWindowActivate(BOOL) { return S_OK; }

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*,
                                                               BOOL) {
    return S_OK;
}

HRESULT OleEmbedding::OleInPlaceActiveObjectPart::EnableModeless(BOOL) { return S_OK; }
