// The control's persisted property set through a stream, a storage and a
// property bag: saved with version 1.0, loaded back, and loaded from sets of
// another version or with no version at all.
//
// The stream form of a set: a DWORD count, then per value a WORD name
// length, the UTF-16 name and a LONG value.
#include <map>

#include "tests/wine/container/container.h"
#include "tests/wine/host/checks.h"

namespace orva::container {

using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;

namespace {

const long kVersion10 = 0x10000;

// A container's property bag: named variants in memory.
class PropertyBag : public IPropertyBag {
  public:
    std::map<std::wstring, long> values;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPropertyBag)) {
            *ppv = static_cast<IPropertyBag*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* var, IErrorLog*) override {
        auto it = values.find(name);
        if (it == values.end()) return E_INVALIDARG;
        VariantClear(var);
        V_VT(var) = VT_I4;
        V_I4(var) = it->second;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* var) override {
        VARIANT v;
        VariantInit(&v);
        if (FAILED(VariantChangeType(&v, var, 0, VT_I4))) return E_INVALIDARG;
        values[name] = V_I4(&v);
        return S_OK;
    }
};

IStream* StreamOf(const std::vector<std::pair<std::wstring, long>>& values) {
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    const DWORD count = static_cast<DWORD>(values.size());
    stream->Write(&count, sizeof count, nullptr);
    for (const auto& v : values) {
        const WORD length = static_cast<WORD>(v.first.size());
        const LONG value = v.second;
        stream->Write(&length, sizeof length, nullptr);
        stream->Write(v.first.data(), length * sizeof(wchar_t), nullptr);
        stream->Write(&value, sizeof value, nullptr);
    }
    LARGE_INTEGER zero = {};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

SavedSet ParseStream(IStream* stream) {
    SavedSet set;
    LARGE_INTEGER zero = {};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    DWORD count = 0;
    ULONG got = 0;
    if (FAILED(stream->Read(&count, sizeof count, &got)) || got != sizeof count || count > 64)
        return set;
    for (DWORD i = 0; i < count; ++i) {
        WORD length = 0;
        if (FAILED(stream->Read(&length, sizeof length, &got)) || got != sizeof length) return set;
        std::wstring name(length, L'\0');
        LONG value = 0;
        stream->Read(&name[0], length * sizeof(wchar_t), &got);
        if (got != length * sizeof(wchar_t)) return set;
        if (FAILED(stream->Read(&value, sizeof value, &got)) || got != sizeof value) return set;
        set.values.emplace_back(name, value);
    }
    set.ok = true;
    return set;
}

long ValueOr(const SavedSet& set, const wchar_t* name, long fallback) {
    long v = fallback;
    set.Get(name, v);
    return v;
}

SavedSet LoadThenSave(const std::vector<std::pair<std::wstring, long>>& values,
                      const std::string& what) {
    SavedSet saved;
    IUnknown* control = CreateControl();
    IPersistStreamInit* persist =
        Query<IPersistStreamInit>(control, IID_IPersistStreamInit, "IPersistStreamInit");
    if (persist != nullptr) {
        IStream* stream = StreamOf(values);
        ExpectHr(persist->Load(stream), S_OK, what + ": Load");
        stream->Release();
        saved = SaveToStream(control);
        persist->Release();
    }
    if (control != nullptr) control->Release();
    return saved;
}

void CheckStream() {
    IUnknown* control = CreateControl();
    IPersistStreamInit* persist =
        Query<IPersistStreamInit>(control, IID_IPersistStreamInit, "IPersistStreamInit");
    if (persist == nullptr) return;
    ExpectHr(persist->InitNew(), S_OK, "InitNew");
    ExpectHr(persist->IsDirty(), S_FALSE, "a new control is clean");
    const SavedSet first = SaveToStream(control);
    Expect(first.ok, "the saved stream holds a property set");
    ExpectEq(ValueOr(first, L"_Version", -1), kVersion10, "stream: saved version");
    long cx = 0, cy = 0;
    Expect(first.Get(L"_ExtentX", cx) && first.Get(L"_ExtentY", cy) && cx > 0 && cy > 0,
           "stream: the extent is saved");
    for (const auto& v : first.values)
        Expect(v.first == L"_Version" || v.first == L"_ExtentX" || v.first == L"_ExtentY",
               "stream: no property of the control's own", orva::winetest::Utf8(v.first.c_str()));

    ULARGE_INTEGER size = {};
    ExpectHr(persist->GetSizeMax(&size), S_OK, "GetSizeMax");
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    persist->Save(stream, TRUE);
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    ExpectEq(static_cast<long>(size.QuadPart), static_cast<long>(stat.cbSize.QuadPart),
             "GetSizeMax is the saved size");
    stream->Release();

    IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
    if (ole != nullptr) {
        SIZEL extent = {3000, 1500};
        ole->SetExtent(DVASPECT_CONTENT, &extent);
        ExpectHr(persist->IsDirty(), S_OK, "a resized control is dirty");
        const SavedSet resized = SaveToStream(control);
        ExpectHr(persist->IsDirty(), S_FALSE, "saving with fClearDirty cleans it");
        ole->Release();
        // Loaded into a new control and saved again: the same set.
        const SavedSet again = LoadThenSave(resized.values, "stream round trip");
        Expect(again.values == resized.values, "stream: a loaded set saves unchanged");
        ExpectEq(ValueOr(again, L"_ExtentX", 0), 3000, "stream: extent loaded back");
    }
    persist->Release();
    control->Release();

    // Sets of other versions, and one without a version, load; the control
    // always saves version 1.0.
    const struct {
        const char* what;
        std::vector<std::pair<std::wstring, long>> values;
    } sets[] = {
        {"set without a version", {{L"_ExtentX", 2500}, {L"_ExtentY", 1200}}},
        {"set of version 2.3", {{L"_Version", 0x20003}, {L"_ExtentX", 2500}, {L"_ExtentY", 1200}}},
        {"set of version 0.5", {{L"_Version", 0x5}, {L"_ExtentX", 2500}, {L"_ExtentY", 1200}}},
        {"empty set", {}},
    };
    for (const auto& s : sets) {
        const SavedSet saved = LoadThenSave(s.values, s.what);
        ExpectEq(ValueOr(saved, L"_Version", -1), kVersion10,
                 std::string(s.what) + ": saved as version 1.0");
        if (!s.values.empty())
            ExpectEq(ValueOr(saved, L"_ExtentX", 0), 2500,
                     std::string(s.what) + ": its extent loaded");
    }
}

void CheckPropertyBag() {
    IUnknown* control = CreateControl();
    IPersistPropertyBag* persist =
        Query<IPersistPropertyBag>(control, IID_IPersistPropertyBag, "IPersistPropertyBag");
    if (persist == nullptr) return;
    ExpectHr(persist->InitNew(), S_OK, "property bag: InitNew");
    PropertyBag saved;
    ExpectHr(persist->Save(&saved, TRUE, TRUE), S_OK, "property bag: Save");
    ExpectEq(saved.values.count(L"_Version") ? saved.values[L"_Version"] : -1, kVersion10,
             "property bag: saved version");
    Expect(saved.values.size() == 3 && saved.values.count(L"_ExtentX") &&
               saved.values.count(L"_ExtentY"),
           "property bag: version and extent only",
           std::to_string(saved.values.size()) + " values");
    persist->Release();
    control->Release();

    PropertyBag withoutVersion;
    withoutVersion.values = {{L"_ExtentX", 2700}, {L"_ExtentY", 900}};
    for (PropertyBag* bag : {&saved, &withoutVersion}) {
        IUnknown* other = CreateControl();
        IPersistPropertyBag* p =
            Query<IPersistPropertyBag>(other, IID_IPersistPropertyBag, "IPersistPropertyBag");
        if (p == nullptr) break;
        const std::string what =
            bag == &saved ? "property bag round trip" : "property bag without a version";
        ExpectHr(p->Load(bag, nullptr), S_OK, what + ": Load");
        PropertyBag again;
        p->Save(&again, TRUE, TRUE);
        ExpectEq(again.values[L"_Version"], kVersion10, what + ": saved as version 1.0");
        ExpectEq(again.values[L"_ExtentX"], bag->values[L"_ExtentX"], what + ": its extent loaded");
        p->Release();
        other->Release();
    }
}

void CheckStorage() {
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes);
    if (!ExpectHr(StgCreateDocfileOnILockBytes(
                      bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
                  S_OK, "storage in memory"))
        return;
    long savedX = 0;
    for (int round = 0; round < 2; ++round) {
        IUnknown* control = CreateControl();
        IPersistStorage* p =
            Query<IPersistStorage>(control, IID_IPersistStorage, "IPersistStorage");
        IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
        if (p != nullptr && ole != nullptr) {
            SIZEL extent = {0, 0};
            if (round == 0) {
                ExpectHr(p->InitNew(storage), S_OK, "storage: InitNew");
                extent = {3300, 1100};
                ole->SetExtent(DVASPECT_CONTENT, &extent);
                ExpectHr(p->Save(storage, TRUE), S_OK, "storage: Save");
                p->SaveCompleted(nullptr);
                savedX = extent.cx;
            } else {
                ExpectHr(p->Load(storage), S_OK, "storage: Load");
                ole->GetExtent(DVASPECT_CONTENT, &extent);
                ExpectEq(extent.cx, savedX, "storage: extent loaded back");
                ExpectEq(ValueOr(SaveToStream(control), L"_Version", -1), kVersion10,
                         "storage: version 1.0");
            }
        }
        if (ole != nullptr) ole->Release();
        if (p != nullptr) p->Release();
        if (control != nullptr) control->Release();
    }
    storage->Release();
    bytes->Release();
}

}  // namespace

bool SavedSet::Get(const wchar_t* name, long& value) const {
    for (const auto& v : values)
        if (v.first == name) {
            value = v.second;
            return true;
        }
    return false;
}

SavedSet SaveToStream(IUnknown* control) {
    SavedSet set;
    IPersistStreamInit* persist =
        Query<IPersistStreamInit>(control, IID_IPersistStreamInit, "IPersistStreamInit");
    if (persist == nullptr) return set;
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (ExpectHr(persist->Save(stream, TRUE), S_OK, "IPersistStreamInit::Save"))
        set = ParseStream(stream);
    stream->Release();
    persist->Release();
    return set;
}

void CheckPersistence() {
    CheckStream();
    CheckPropertyBag();
    CheckStorage();
}

}  // namespace orva::container
