// SPDX-License-Identifier: MIT
// In-place activation in a design-mode site of our own: Hide takes a UI-active
// control out of the user interface (the site sees OnUIDeactivate, the frame's
// active object is cleared) before it hides the window, and Show or UI
// activation brings it back.
#include "tests/wine/container/container.h"
#include "tests/wine/host/checks.h"

namespace orva::container {

using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;

namespace {

// The frame: records the active object it was given last. Lives on the
// test's stack.
class Frame : public IOleInPlaceFrame {
  public:
    explicit Frame(HWND window) : m_window(window) {}
    ~Frame() {
        // An object still held here was not taken back through SetActiveObject(nullptr), so the
        // frame gives up its reference itself. In CheckHide this runs after the control's own
        // pointers have been released.
        if (active != nullptr) active->Release();
    }

    // Holds a reference of the frame's own, taken in SetActiveObject; null while no object is
    // active. CheckHide reads it directly to tell whether the control is UI active.
    IOleInPlaceActiveObject* active = nullptr;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) ||
            IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
            *out = static_cast<IOleInPlaceFrame*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Counts without deleting, because the object is a local variable; the count exists for the
    // comparison at the end of CheckHide.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = m_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // The frame has no room for toolbars, so the query and the request for border space both
    // answer INPLACE_E_NOTOOLSPACE.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override {
        return INPLACE_E_NOTOOLSPACE;
    }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    // Takes the new reference before dropping the old one, so that being given the object it
    // already holds cannot bring that object's count to zero in between. Null clears the entry,
    // the state CheckHide expects after Hide and after Close.
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        if (object != nullptr) object->AddRef();
        if (active != nullptr) active->Release();
        active = object;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the caller that the keystroke was not translated.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
    ULONG refs() const { return m_refs; }

  private:
    HWND m_window;
    // Starts at 1 for the variable itself, so a count of 1 means that the references handed out
    // have come back.
    ULONG m_refs = 1;
};

// A client site with in-place activation, in design mode (ambient UserMode
// false), so the control shows its window; counts what the control told it.
class InPlaceSite : public IOleClientSite, public IOleInPlaceSite, public IDispatch {
  public:
    InPlaceSite(HWND window, Frame& frame) : m_window(window), m_frame(frame) {}

    // Running totals that are not reset between steps: CheckHide either takes the difference
    // around a step or compares the total for the whole run.
    int uiActivations = 0;
    int uiDeactivations = 0;
    int inPlaceDeactivations = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // Three bases each bring their own IUnknown, so IUnknown is answered through one fixed
        // base; COM identity requires the same pointer each time. IOleWindow is reached through
        // IOleInPlaceSite, which derives from it.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
            *out = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (IsEqualIID(iid, IID_IDispatch))
            *out = static_cast<IDispatch*>(this);
        else
            *out = nullptr;
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = m_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // S_OK permits activation in place; S_FALSE would refuse it.
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override {
        ++uiActivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                               LPRECT position, LPRECT clip,
                                               LPOLEINPLACEFRAMEINFO info) override {
        // The caller gets the frame with a reference and has to release it; a missing release
        // shows as a frame count above 1 at the end of CheckHide. The null document window says
        // that there is none apart from the frame.
        m_frame.AddRef();
        *frame = &m_frame;
        *doc = nullptr;
        // Position and clip are the same 120 by 60 that CheckHide passes to DoVerb, so the clip
        // rectangle cuts nothing off the control.
        SetRect(position, 0, 0, 120, 60);
        SetRect(clip, 0, 0, 120, 60);
        info->fMDIApp = FALSE;
        info->hwndFrame = m_window;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override {
        ++uiDeactivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
        ++inPlaceDeactivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IDispatch: the ambient properties; UserMode is false, the others unknown.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        // A null result is refused like an unknown property, since there would be nowhere to store
        // the value.
        if (id != DISPID_AMBIENT_USERMODE || result == nullptr) return DISP_E_MEMBERNOTFOUND;
        V_VT(result) = VT_BOOL;
        V_BOOL(result) = VARIANT_FALSE;
        return S_OK;
    }
    ULONG refs() const { return m_refs; }

  private:
    HWND m_window;
    Frame& m_frame;
    ULONG m_refs = 1;
};

// Reads the window's own WS_VISIBLE bit instead of calling IsWindowVisible, which also requires
// visible ancestors. The parent is created without WS_VISIBLE and is not shown in CheckHide, so
// IsWindowVisible would report false even for a control that has shown its window.
bool Shown(HWND window) {
    return window != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

}  // namespace

// Drives one control through UI activation, Hide, both ways back and Close, comparing the window's
// style bit, the frame's active object and the site's counters after the steps.
void CheckHide() {
    HWND parent = CreateWindowExW(0, L"STATIC", L"in-place site", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                                  200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!Expect(parent != nullptr, "the site's window")) return;
    Frame frame(parent);
    // The site keeps a reference to the frame, so the frame is declared first and destroyed last.
    InPlaceSite site(parent, frame);
    IUnknown* control = CreateControl();
    IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
    auto* inPlace = Query<IOleInPlaceObject>(control, IID_IOleInPlaceObject, "IOleInPlaceObject");
    if (ole != nullptr && inPlace != nullptr) {
        // The site has to be set before the first verb: activation in place goes through the
        // interfaces the control queries from it.
        ole->SetClientSite(&site);
        RECT position = {0, 0, 120, 60};
        ExpectHr(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &site, 0, parent, &position), S_OK,
                 "DoVerb(OLEIVERB_UIACTIVATE)");
        HWND window = nullptr;
        ExpectHr(inPlace->GetWindow(&window), S_OK, "the active control's window");
        Expect(site.uiActivations == 1 && frame.active != nullptr && Shown(window),
               "UI active: the site was told, the frame holds the control, the window shows");

        // Hide on the UI-active control, then each way back: the window shows
        // again, and UI activation makes the control the frame's active
        // object once more.
        const struct {
            LONG verb;
            const char* name;
            // Whether the verb is expected to make the control the frame's active object again, or
            // just to show its window.
            bool uiActive;
        } comebacks[] = {
            {OLEIVERB_SHOW, "OLEIVERB_SHOW", false},
            {OLEIVERB_UIACTIVATE, "OLEIVERB_UIACTIVATE", true},
        };
        for (const auto& back : comebacks) {
            // Each round has to start UI active. The first one already does, but OLEIVERB_SHOW
            // leaves the control without UI activation, so the second round needs this call.
            ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &site, 0, parent, &position);
            // Taken after the activation above, so the differences below cover just Hide and the
            // verb that follows it.
            const int deactivationsBefore = site.uiDeactivations;
            const int activationsBefore = site.uiActivations;
            const std::string what = std::string("Hide, then ") + back.name;
            ExpectHr(ole->DoVerb(OLEIVERB_HIDE, nullptr, &site, 0, parent, &position), S_OK,
                     what + ": DoVerb(OLEIVERB_HIDE)");
            ExpectEq(site.uiDeactivations - deactivationsBefore, 1,
                     what + ": the site has seen OnUIDeactivate");
            Expect(frame.active == nullptr, what + ": the frame's active object is NULL");
            Expect(!Shown(window), what + ": the window is hidden");
            ExpectHr(ole->DoVerb(back.verb, nullptr, &site, 0, parent, &position), S_OK,
                     what + ": DoVerb");
            Expect(Shown(window), what + ": the window shows again");
            // For OLEIVERB_SHOW the frame must still hold nothing and the activation count must
            // not move; for OLEIVERB_UIACTIVATE the frame holds an object and the count has risen
            // by 1.
            Expect((frame.active != nullptr) == back.uiActive &&
                       site.uiActivations - activationsBefore == (back.uiActive ? 1 : 0),
                   what + (back.uiActive ? ": UI active again" : ": not UI active"));
        }
        // The last round ended with UI activation, so Close is tested on a UI-active control and
        // has to clear the frame's active object as well.
        ExpectHr(ole->Close(OLECLOSE_NOSAVE), S_OK, "in place: Close");
        // The total since the start, not a difference: it also fails if one of the earlier Hide
        // calls had already deactivated the control in place.
        ExpectEq(site.inPlaceDeactivations, 1, "in place: Close deactivates the control");
        Expect(frame.active == nullptr, "in place: Close leaves no active object");
        // Makes the control give back its reference to the site; otherwise the site's count below
        // could not be 1.
        ole->SetClientSite(nullptr);
    }
    if (inPlace != nullptr) inPlace->Release();
    if (ole != nullptr) ole->Release();
    if (control != nullptr) control->Release();
    // Compared after the control's pointers are released, so a count above 1 is a reference that
    // was taken and not returned.
    ExpectEq(static_cast<long>(site.refs()), 1, "in place: the site's references");
    ExpectEq(static_cast<long>(frame.refs()), 1, "in place: the frame's references");
    DestroyWindow(parent);
}

}  // namespace orva::container
