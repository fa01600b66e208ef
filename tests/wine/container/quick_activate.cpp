// SPDX-License-Identifier: MIT
// IQuickActivate as containers of every age call it: the record QACONTAINER of today's headers,
// the older one without its last two fields (pOleControlSite, pServiceProvider), a larger one
// of a newer container, and records too small to hold the older layout; the container's event
// sink, connected by the control and let go on Close or Unadvise, or no sink at all.
#include <cstddef>
#include <cstring>
#include <vector>

#include "tests/wine/container/container.h"
#include "tests/wine/host/checks.h"
#include "tests/wine/host/event_sink.h"
#include "tests/wine/host/known_ids.h"

namespace orva::container {

using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;

namespace {

// A client site that answers for itself only and counts its references.
class Site : public IOleClientSite {
  public:
    // The control may ask the site for further interfaces. It gets E_NOINTERFACE for all but these
    // two, so the test needs no control site or service provider behind it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
            *out = static_cast<IOleClientSite*>(this);
            // A pointer handed out by QueryInterface carries its own reference, which the caller
            // must release. Without this the count would fall below 1 at the end of a case.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Only counts and never deletes, because the object lives on the stack of CheckQuickActivate.
    // It must therefore outlive the control that holds it.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    ULONG refs() const { return m_refs; }

  private:
    // Starts at 1 for the test's own reference, so 1 is also the value expected once the control
    // has let go.
    ULONG m_refs = 1;
};

// An advise sink for the control's view, counting its references.
class ViewSink : public IAdviseSinkEx {
  public:
    // IAdviseSinkEx derives from IAdviseSink, so one pointer serves all three identifiers.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAdviseSink) ||
            IsEqualIID(iid, IID_IAdviseSinkEx)) {
            *out = static_cast<IAdviseSinkEx*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    // The notifications do nothing, since the test looks only at who holds the sink and not at
    // what is sent to it.
    void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    void STDMETHODCALLTYPE OnViewChange(DWORD, LONG) override {}
    void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
    void STDMETHODCALLTYPE OnSave() override {}
    void STDMETHODCALLTYPE OnClose() override {}
    void STDMETHODCALLTYPE OnViewStatusChange(DWORD) override {}
    ULONG refs() const { return m_refs; }

  private:
    ULONG m_refs = 1;
};

// What a record holds beyond its cbSize: never read as an interface pointer.
constexpr unsigned char kBeyondRecord = 0xCD;

// The container's event sink in the record, and how the container lets go of it.
enum class EventSinkUse { kClose, kUnadvise, kNone };

// Disconnects the event sink of cookie through the control's connection point.
HRESULT UnadviseEvents(IUnknown* control, DWORD cookie) {
    // Takes the route a container takes: from the control to its connection point container, then
    // to the point of the event interface, then Unadvise. Both interfaces obtained on the way are
    // released here, so the control's count is unchanged afterwards.
    auto* container = Query<IConnectionPointContainer>(control, IID_IConnectionPointContainer,
                                                       "IConnectionPointContainer");
    if (container == nullptr) return E_NOINTERFACE;
    IConnectionPoint* point = nullptr;
    HRESULT hr = container->FindConnectionPoint(orva::winetest::KnownEventsIid(), &point);
    if (SUCCEEDED(hr)) {
        // Replaces the result of the lookup, so the caller sees the failure of whichever step went
        // wrong.
        hr = point->Unadvise(cookie);
        point->Release();
    }
    container->Release();
    return hr;
}

}  // namespace

// Runs each row of the table against a fresh control: builds a record of the given size, calls
// QuickActivate, then asks the control itself what it kept. An accepted record must leave site,
// view sink and event sink connected, a refused one nothing. Each row ends by checking that every
// reference given to the control has come back.
void CheckQuickActivate() {
    // The offset of the first newer field is the size of the older layout, and so the smallest
    // cbSize the table expects to be accepted. One byte less must give E_INVALIDARG.
    constexpr ULONG kOlder = offsetof(QACONTAINER, pOleControlSite);
    // Eight pointer-sized fields and six 32-bit ones: 56 bytes in a 32-bit container, 96 with
    // the padding of a 64-bit one.
    ExpectEq(static_cast<long>(kOlder), sizeof(void*) == 8 ? 96 : 56,
             "the older QACONTAINER has 56 bytes (96 in a 64-bit container)");
    // For the rows expecting E_INVALIDARG, events only decides that the record names an event
    // sink. Neither Close nor Unadvise is run for them.
    const struct {
        const char* what;
        ULONG containerSize;
        HRESULT hr;
        EventSinkUse events;
    } cases[] = {
        {"QACONTAINER of today's headers", sizeof(QACONTAINER), S_OK, EventSinkUse::kClose},
        {"the older QACONTAINER, without pOleControlSite and pServiceProvider", kOlder, S_OK,
         EventSinkUse::kClose},
        {"a QACONTAINER larger than today's", sizeof(QACONTAINER) + 16, S_OK, EventSinkUse::kClose},
        {"QACONTAINER of today's headers, its event sink disconnected by Unadvise",
         sizeof(QACONTAINER), S_OK, EventSinkUse::kUnadvise},
        {"QACONTAINER of today's headers without an event sink", sizeof(QACONTAINER), S_OK,
         EventSinkUse::kNone},
        {"a QACONTAINER one byte short of the older layout", kOlder - 1, E_INVALIDARG,
         EventSinkUse::kClose},
        {"a QACONTAINER of cbSize only", sizeof(ULONG), E_INVALIDARG, EventSinkUse::kClose},
    };
    for (const auto& c : cases) {
        const std::string what = std::string("QuickActivate with ") + c.what + " (" +
                                 std::to_string(c.containerSize) + " bytes)";
        IUnknown* control = CreateControl();
        auto* quick = Query<IQuickActivate>(control, IID_IQuickActivate, "IQuickActivate");
        if (quick == nullptr) {
            // The control can exist without the interface, so its reference is given back before
            // the next row.
            if (control != nullptr) control->Release();
            continue;
        }
        // Declared inside the loop, so the counts start anew for each row. The control is released
        // further down, before these objects go out of scope.
        Site site;
        ViewSink sink;
        orva::winetest::EventSink events(orva::winetest::KnownEventsIid());
        // The record as the container allocated it: its cbSize bytes, then bytes that are not
        // its own.
        std::vector<unsigned char> record(sizeof(QACONTAINER) + 32, kBeyondRecord);
        QACONTAINER full = {};
        full.cbSize = c.containerSize;
        full.pClientSite = &site;
        full.pAdviseSink = &sink;
        full.pUnkEventSink = c.events == EventSinkUse::kNone ? nullptr : &events;
        full.lcid = 0x0C07;
        // Copies the smaller of cbSize and the structure's size. With the older layout in a 32-bit
        // container, 56 bytes are copied and the places of pOleControlSite and pServiceProvider
        // keep 0xCD, so a control that reads them regardless of cbSize gets a wild pointer instead
        // of a harmless null.
        std::memcpy(record.data(), &full,
                    c.containerSize < sizeof full ? c.containerSize : sizeof full);
        QACONTROL answer;
        // The filler makes an untouched field recognizable, where zero could pass for a real
        // answer. cbSize has to be set after the fill.
        std::memset(&answer, 0xEE, sizeof answer);
        answer.cbSize = sizeof answer;

        const HRESULT hr =
            quick->QuickActivate(reinterpret_cast<QACONTAINER*>(record.data()), &answer);
        ExpectHr(hr, c.hr, what);
        // The outcome is read back through the ordinary getters, on refused calls too. Both
        // pointers start as null, so they stay null if the interface is not there to be asked.
        IOleClientSite* sited = nullptr;
        IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
        if (ole != nullptr) ole->GetClientSite(&sited);
        IAdviseSink* advised = nullptr;
        IViewObject* view = Query<IViewObject>(control, IID_IViewObject, "IViewObject");
        if (view != nullptr) {
            view->GetAdvise(nullptr, nullptr, &advised);
            view->Release();
        }
        if (c.hr == S_OK) {
            Expect(sited == &site, what + ": the control is sited in the container's site");
            // The getter returns an IAdviseSink pointer, so the sink is converted to that base
            // before the addresses are compared.
            Expect(advised == static_cast<IAdviseSink*>(&sink),
                   what + ": the container's sink advises the view");
            ExpectEq(static_cast<long>(answer.dwMiscStatus), 0x20591,
                     what + ": miscellaneous status");
            Expect(answer.dwViewStatus == 0 && answer.dwPropNotifyCookie == 0 &&
                       answer.dwPointerActivationPolicy == 0,
                   what +
                       ": no view status, property notification cookie or pointer "
                       "activation policy");
            if (c.events == EventSinkUse::kNone) {
                ExpectEq(static_cast<long>(answer.dwEventCookie), 0,
                         what + ": no event cookie without a sink");
            } else {
                Expect(answer.dwEventCookie != 0, what + ": the event sink's cookie");
                // Two references are the test's own and one of the control's. Three would mean
                // that the control took one it might not give back.
                ExpectEq(static_cast<long>(events.refs()), 2,
                         what + ": the control holds the event sink once");
                if (c.events == EventSinkUse::kUnadvise) {
                    // Close is not called in this row, so the drop to one reference checked below
                    // has to come from Unadvise alone.
                    ExpectHr(UnadviseEvents(control, answer.dwEventCookie), S_OK,
                             what + ": Unadvise with the cookie");
                } else if (ole != nullptr) {
                    ExpectHr(ole->Close(OLECLOSE_NOSAVE), S_OK, what + ": Close");
                }
                ExpectEq(static_cast<long>(events.refs()), 1,
                         what + ": the control lets go of the event sink");
            }
        } else {
            Expect(sited == nullptr && advised == nullptr,
                   what + ": the refused record sites nothing");
            // Still the filler written before the call. This one field stands for the whole
            // structure here.
            ExpectEq(static_cast<long>(answer.dwMiscStatus), static_cast<long>(0xEEEEEEEE),
                     what + ": the refused call leaves QACONTROL alone");
        }
        // The getters returned these with a reference of their own. They must go before the counts
        // are compared, or a correct control would seem to hold on to its site and sink.
        if (sited != nullptr) sited->Release();
        if (advised != nullptr) advised->Release();
        if (ole != nullptr) ole->Release();
        quick->Release();
        control->Release();
        // The control lets go of what the container handed it.
        ExpectEq(static_cast<long>(site.refs()), 1, what + ": the site's references");
        ExpectEq(static_cast<long>(sink.refs()), 1, what + ": the sink's references");
        ExpectEq(static_cast<long>(events.refs()), 1, what + ": the event sink's references");
    }
}

}  // namespace orva::container
