// SPDX-License-Identifier: MIT
// OleEmbedding: the OLE control interfaces through which a container sites,
// activates, draws, sizes, saves and loads a control, and opens its property
// pages. COleControl incorporates it: the embedding's parts share the
// control's identity and reference count, and COleControl's GetInterface
// asks GetEmbeddingInterface for them.
//
// Interfaces: IOleObject, IOleControl, IOleInPlaceObject and
// IOleInPlaceActiveObject (both IOleWindow), IViewObject2 (and IViewObject),
// IPersistStreamInit, IPersistStorage, IPersistPropertyBag (and IPersist),
// ISpecifyPropertyPages, IQuickActivate.
//
// The control class answers the hooks: its drawing (OnDraw), its persisted
// properties (DoPropExchange, OnResetState), its identity and pages, and its
// verbs (the message map). Every medium of persistence goes through one
// DoPropExchange; the base's exchange persists the extent as "_ExtentX" and
// "_ExtentY" (HIMETRIC), then the stock-property mask as "_StockProps".
//
// In-place activation creates a small child window of the site's window that
// paints through OnDraw; in the container's run mode a control marked
// invisible at run time keeps that window hidden.
#pragma once

#include <ocidl.h>
#include <olectl.h>

#include "framework/win32/com_object.h"
#include "framework/win32/prop_exchange.h"

class OleEmbedding;

// One entry of a control's message map: a verb, its menu name, its handler.
struct OleVerbEntry {
    LONG verb;
    const wchar_t* name;
    DWORD attribs;  // OLEVERBATTRIB_...
    HRESULT (OleEmbedding::*handler)(LPMSG msg, HWND parent, LPCRECT position);
};

struct OleVerbMap {
    const OleVerbEntry* entries;
    size_t count;
};

// The framework's name of the Properties verb.
extern const wchar_t kPropertiesVerbName[];

class OleEmbedding {
  public:
    explicit OleEmbedding(ComTarget& identity);
    virtual ~OleEmbedding();
    OleEmbedding(const OleEmbedding&) = delete;
    OleEmbedding& operator=(const OleEmbedding&) = delete;

    // --- Hooks of the control class --------------------------------------
    // Draws the control into hdc over rcBounds. The base draws nothing.
    virtual void OnDraw(HDC hdc, const RECT& rcBounds, const RECT& rcInvalid);
    // The control's persisted properties; the base exchanges the extent,
    // then the stock properties.
    virtual void DoPropExchange(CPropExchange* pPX);
    // The parts of the base's exchange: the extent, HIMETRIC, and the mask of
    // the persisted stock properties, 0 as the control has none.
    void ExchangeExtent(CPropExchange* pPX);
    void ExchangeStockProps(CPropExchange* pPX);
    // Gives every property its default: a reset exchange through DoPropExchange.
    virtual void OnResetState();
    virtual HRESULT GetClassID(LPCLSID pclsid) = 0;
    virtual const CLSID* GetPropPageIDs(ULONG& cPropPages) = 0;
    virtual UINT GetUserTypeNameID() = 0;
    virtual DWORD GetMiscStatus() = 0;
    // The verbs that the control's message map routes; the base has none.
    virtual const OleVerbMap& GetMessageMap() const;
    // Connects the container's sink of the control's events, as quick
    // activation hands it over; *cookie receives the connection's cookie, 0
    // when there is none. The base fires no events and connects nothing.
    virtual HRESULT ConnectEventSink(IUnknown* sink, DWORD* cookie);
    // Lets go of every connected event sink when the container closes the
    // control. The base holds none.
    virtual void DisconnectEventSinks();

    // The Properties verb: the site's own property frame if it shows one,
    // else the system's frame with the control's pages.
    HRESULT OnProperties(LPMSG msg, HWND parent, LPCRECT position);

    // The part of this embedding that implements iid, or nullptr.
    IUnknown* GetEmbeddingInterface(REFIID iid);

    // The default extent, HIMETRIC: 2 cm x 1 cm.
    static constexpr LONG kDefaultExtentX = 2000;
    static constexpr LONG kDefaultExtentY = 1000;

    SIZEL GetExtent() const { return m_extent; }
    IOleClientSite* GetClientSite() const { return m_clientSite; }
    HWND GetControlWindow() const { return m_window; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // What the parts' IUnknown methods do: the control's controlling unknown.
    ULONG ExternalAddRef() { return m_identity.ExternalAddRef(); }
    ULONG ExternalRelease() { return m_identity.ExternalRelease(); }
    HRESULT ExternalQueryInterface(REFIID iid, void** ppv) {
        return m_identity.ExternalQueryInterface(iid, ppv);
    }

  protected:
    // The user type name (string GetUserTypeNameID of the module), allocated
    // with CoTaskMemAlloc; nullptr when it cannot be had.
    LPOLESTR AllocUserTypeName();
    // The value of the container's ambient UserMode; true without a site.
    bool AmbientUserMode();

  private:
    // Persistence through a property set held in a stream.
    HRESULT LoadFromStream(IStream* stream);
    HRESULT SaveToStream(IStream* stream, BOOL clearDirty);
    HRESULT InitNewState();
    // The exchange of a load: the control's properties from the exchange, then redraw.
    void LoadExchange(CPropExchange* exchange);
    void SendViewChange();

    HRESULT SetClientSite(IOleClientSite* site);
    HRESULT DoVerb(LONG verb, LPMSG msg, IOleClientSite* activeSite, HWND parent, LPCRECT position);
    HRESULT InPlaceActivate(LONG verb, IOleClientSite* activeSite, LPCRECT position);
    HRESULT InPlaceDeactivate();
    HRESULT UIDeactivate();
    HRESULT SetObjectRects(LPCRECT position);
    bool CreateControlWindow(HWND parent, const RECT& position, bool visible);
    // Whether the control's window is shown while it is active.
    bool ShowsWindow();
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    class OleObjectPart : public InterfacePart<IOleObject, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) override;
        HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) override;
        HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR szContainerApp,
                                               LPCOLESTR szContainerObj) override;
        HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override;
        HRESULT STDMETHODCALLTYPE SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) override;
        HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker,
                                             IMoniker** ppmk) override;
        HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* pDataObject, BOOL fCreation,
                                               DWORD dwReserved) override;
        HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD dwReserved,
                                                   IDataObject** ppDataObject) override;
        HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite,
                                         LONG lindex, HWND hwndParent,
                                         LPCRECT lprcPosRect) override;
        HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override;
        HRESULT STDMETHODCALLTYPE Update() override;
        HRESULT STDMETHODCALLTYPE IsUpToDate() override;
        HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) override;
        HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
        HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
        HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
        HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
        HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) override;
        HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
        HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
        HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* pLogpal) override;
    };

    class OleControlPart : public InterfacePart<IOleControl, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* pCI) override;
        HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* pMsg) override;
        HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID dispID) override;
        HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL bFreeze) override;
    };

    class OleInPlaceObjectPart : public InterfacePart<IOleInPlaceObject, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
        HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override;
        HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
        HRESULT STDMETHODCALLTYPE UIDeactivate() override;
        HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect,
                                                 LPCRECT lprcClipRect) override;
        HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
    };

    class OleInPlaceActiveObjectPart : public InterfacePart<IOleInPlaceActiveObject, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
        HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override;
        HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg) override;
        HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) override;
        HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) override;
        HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                               BOOL fFrameWindow) override;
        HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;
    };

    class ViewObjectPart : public InterfacePart<IViewObject2, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                       DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
                                       LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                                       BOOL(STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR),
                                       ULONG_PTR dwContinue) override;
        HRESULT STDMETHODCALLTYPE GetColorSet(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                              DVTARGETDEVICE* ptd, HDC hicTargetDev,
                                              LOGPALETTE** ppColorSet) override;
        HRESULT STDMETHODCALLTYPE Freeze(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                         DWORD* pdwFreeze) override;
        HRESULT STDMETHODCALLTYPE Unfreeze(DWORD dwFreeze) override;
        HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD advf,
                                            IAdviseSink* pAdvSink) override;
        HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* pAspects, DWORD* pAdvf,
                                            IAdviseSink** ppAdvSink) override;
        HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd,
                                            LPSIZEL lpsizel) override;
    };

    class PersistStreamInitPart : public InterfacePart<IPersistStreamInit, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
        HRESULT STDMETHODCALLTYPE IsDirty() override;
        HRESULT STDMETHODCALLTYPE Load(LPSTREAM pStm) override;
        HRESULT STDMETHODCALLTYPE Save(LPSTREAM pStm, BOOL fClearDirty) override;
        HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* pCbSize) override;
        HRESULT STDMETHODCALLTYPE InitNew() override;
    };

    class PersistStoragePart : public InterfacePart<IPersistStorage, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
        HRESULT STDMETHODCALLTYPE IsDirty() override;
        HRESULT STDMETHODCALLTYPE InitNew(IStorage* pStg) override;
        HRESULT STDMETHODCALLTYPE Load(IStorage* pStg) override;
        HRESULT STDMETHODCALLTYPE Save(IStorage* pStgSave, BOOL fSameAsLoad) override;
        HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* pStgNew) override;
        HRESULT STDMETHODCALLTYPE HandsOffStorage() override;
    };

    class PersistPropertyBagPart : public InterfacePart<IPersistPropertyBag, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
        HRESULT STDMETHODCALLTYPE InitNew() override;
        HRESULT STDMETHODCALLTYPE Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
        HRESULT STDMETHODCALLTYPE Save(IPropertyBag* pPropBag, BOOL fClearDirty,
                                       BOOL fSaveAllProperties) override;
    };

    class SpecifyPropertyPagesPart : public InterfacePart<ISpecifyPropertyPages, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pPages) override;
    };

    class QuickActivatePart : public InterfacePart<IQuickActivate, OleEmbedding> {
      public:
        using InterfacePart::InterfacePart;
        HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* pQaContainer,
                                                QACONTROL* pQaControl) override;
        HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL pSizel) override;
        HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL pSizel) override;
    };

    ComTarget& m_identity;
    OleObjectPart m_oleObject;
    OleControlPart m_oleControl;
    OleInPlaceObjectPart m_oleInPlaceObject;
    OleInPlaceActiveObjectPart m_oleInPlaceActiveObject;
    ViewObjectPart m_viewObject;
    PersistStreamInitPart m_persistStreamInit;
    PersistStoragePart m_persistStorage;
    PersistPropertyBagPart m_persistPropertyBag;
    SpecifyPropertyPagesPart m_specifyPropertyPages;
    QuickActivatePart m_quickActivate;

    IOleClientSite* m_clientSite = nullptr;
    IOleAdviseHolder* m_oleAdviseHolder = nullptr;
    IAdviseSink* m_viewAdviseSink = nullptr;
    DWORD m_viewAdviseAspects = 0;
    DWORD m_viewAdviseFlags = 0;
    SIZEL m_extent = {kDefaultExtentX, kDefaultExtentY};
    bool m_modified = false;
    int m_freezeCount = 0;

    // In-place state: the site while active, the frame and document windows
    // while UI active, and the control's own window.
    IOleInPlaceSite* m_inPlaceSite = nullptr;
    IOleInPlaceFrame* m_inPlaceFrame = nullptr;
    IOleInPlaceUIWindow* m_inPlaceDoc = nullptr;
    bool m_uiActive = false;
    HWND m_window = nullptr;
};
