// SPDX-License-Identifier: MIT
#include "framework/win32/connection_points.h"

#include <new>

namespace {

// Connects event sinks to a control's outgoing interface and lists connections and connection
// points through COM enumerators. Advise stores a sink reference in a slot and returns a cookie
// derived from its index; Unadvise turns the cookie back into the slot and empties it, so the
// other cookies stay valid. Enumerators copy the current items and hold their own references,
// which makes them independent of later changes to the slots.
void Hold(IConnectionPoint* point) { point->AddRef(); }
void Drop(IConnectionPoint* point) { point->Release(); }
void Hold(const CONNECTDATA& data) { data.pUnk->AddRef(); }
void Drop(const CONNECTDATA& data) { data.pUnk->Release(); }

// Gives each enumerator interface its item type and IID, so that one template serves both; the
// Hold and Drop overloads find the pointer to count in either item type.
template <class IEnum>
struct EnumTraits;
template <>
struct EnumTraits<IEnumConnectionPoints> {
    using Item = IConnectionPoint*;
    static const IID& Iid() { return IID_IEnumConnectionPoints; }
};
template <>
struct EnumTraits<IEnumConnections> {
    using Item = CONNECTDATA;
    static const IID& Iid() { return IID_IEnumConnections; }
};

// A standard enumerator over a snapshot: the items (and a reference to each)
// are taken when the enumerator is made, so connecting or disconnecting later
// does not disturb an enumeration under way.
template <class IEnum>
class SnapshotEnum : public IEnum {
  public:
    using Item = typename EnumTraits<IEnum>::Item;

    explicit SnapshotEnum(std::vector<Item> items, std::size_t position = 0)
        : m_refCount(1), m_items(std::move(items)), m_position(position) {
        // The vector holds raw pointers, so copying or moving it counts nothing; these references
        // are the enumerator's own and the destructor gives them back.
        for (const Item& item : m_items) Hold(item);
        ModuleUsage::Lock();
    }
    virtual ~SnapshotEnum() {
        for (const Item& item : m_items) Drop(item);
        ModuleUsage::Unlock();
    }
    SnapshotEnum(const SnapshotEnum&) = delete;
    SnapshotEnum& operator=(const SnapshotEnum&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, EnumTraits<IEnum>::Iid())) {
            *ppv = static_cast<IEnum*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG count = InterlockedDecrement(&m_refCount);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG celt, Item* items, ULONG* fetched) override {
        // COM lets a caller leave out fetched only when asking for one item, where the result code
        // alone tells whether it arrived.
        if (items == nullptr || (fetched == nullptr && celt != 1)) return E_POINTER;
        ULONG n = 0;
        // Each item handed out carries a reference that the caller must release. With 5 items and
        // the position at 3, Next(4) copies 2, sets fetched to 2 and returns S_FALSE.
        for (; n < celt && m_position < m_items.size(); ++n, ++m_position) {
            items[n] = m_items[m_position];
            Hold(items[n]);
        }
        if (fetched != nullptr) *fetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
        // Comparing with what is left avoids a sum that could overflow. With 5 items at position
        // 3, Skip(4) finds 2 left, stops at 5 and returns S_FALSE.
        const std::size_t left = m_items.size() - m_position;
        if (celt > left) {
            m_position = m_items.size();
            return S_FALSE;
        }
        m_position += celt;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_position = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnum** ppEnum) override {
        if (ppEnum == nullptr) return E_POINTER;
        *ppEnum = nullptr;
        // The clone continues from the same position but holds its own references, so either
        // enumerator may be released first.
        try {
            *ppEnum = new SnapshotEnum(m_items, m_position);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

  private:
    LONG m_refCount;
    std::vector<Item> m_items;
    std::size_t m_position;
};

}  // namespace

// Every entry of points must be non-null, since the enumerator calls AddRef on each.
HRESULT CreateConnectionPointEnumerator(IConnectionPoint* const* points, unsigned count,
                                        IEnumConnectionPoints** enumerator) {
    if (enumerator == nullptr) return E_POINTER;
    *enumerator = nullptr;
    try {
        *enumerator = new SnapshotEnum<IEnumConnectionPoints>(
            std::vector<IConnectionPoint*>(points, points + count));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Until SetInterfaceID supplies an interface, Advise and GetConnectionInterface answer
// E_UNEXPECTED.
ConnectionPoint::ConnectionPoint(ComTarget* owner)
    : InterfacePart<IConnectionPoint, ComTarget>(owner), m_interfaceId(nullptr) {}

ConnectionPoint::~ConnectionPoint() { UnadviseAll(); }

void ConnectionPoint::UnadviseAll() {
    // Each slot is cleared before its sink is released: a sink's release may
    // call back into the connection point.
    for (std::size_t i = 0; i < m_sinks.size(); ++i) {
        IUnknown* released = m_sinks[i];
        m_sinks[i] = nullptr;
        if (released != nullptr) released->Release();
    }
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
    if (pIID == nullptr) return E_POINTER;
    if (m_interfaceId == nullptr) return E_UNEXPECTED;
    *pIID = *m_interfaceId;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
    if (ppCPC == nullptr) return E_POINTER;
    // Asked of the controlling unknown, so inside an aggregate the outer object answers.
    return m_owner->ExternalQueryInterface(IID_IConnectionPointContainer,
                                           reinterpret_cast<void**>(ppCPC));
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
    if (pdwCookie == nullptr) return E_POINTER;
    *pdwCookie = 0;
    if (pUnkSink == nullptr) return E_POINTER;
    if (m_interfaceId == nullptr) return E_UNEXPECTED;
    IUnknown* sink = nullptr;
    // The outgoing interface is a dispatch interface, so a sink that answers
    // only as IDispatch can take its calls too.
    if (FAILED(pUnkSink->QueryInterface(*m_interfaceId, reinterpret_cast<void**>(&sink))) &&
        FAILED(pUnkSink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink))))
        return CONNECT_E_CANNOTCONNECT;
    // The lowest free slot is reused before the list grows. With slots {A, null, C} the new sink
    // takes slot 1 and gets cookie 2; adding 1 keeps 0 free to mean no connection.
    std::size_t slot = 0;
    while (slot < m_sinks.size() && m_sinks[slot] != nullptr) ++slot;
    try {
        if (slot == m_sinks.size()) m_sinks.push_back(nullptr);
    } catch (const std::bad_alloc&) {
        sink->Release();
        return E_OUTOFMEMORY;
    }
    // The reference that QueryInterface returned is kept here, so no further AddRef is needed;
    // Unadvise or UnadviseAll releases it.
    m_sinks[slot] = sink;
    *pdwCookie = static_cast<DWORD>(slot + 1);
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
    // Zero is refused first, because dwCookie - 1 would wrap around to a huge index.
    if (dwCookie == 0 || dwCookie > m_sinks.size() || m_sinks[dwCookie - 1] == nullptr)
        return CONNECT_E_NOCONNECTION;
    IUnknown* sink = m_sinks[dwCookie - 1];
    // Emptied before the release, so a call back from the sink finds the connection already gone.
    m_sinks[dwCookie - 1] = nullptr;
    sink->Release();
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = nullptr;
    try {
        std::vector<CONNECTDATA> connections;
        // Cookies are numbered as Advise numbers them: slots {A, null, C} yield cookies 1 and 3.
        for (std::size_t i = 0; i < m_sinks.size(); ++i)
            if (m_sinks[i] != nullptr)
                connections.push_back(CONNECTDATA{m_sinks[i], static_cast<DWORD>(i + 1)});
        *ppEnum = new SnapshotEnum<IEnumConnections>(std::move(connections));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
