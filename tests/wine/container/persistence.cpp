// SPDX-License-Identifier: MIT
// The control's persisted properties through a stream, a storage and a
// property bag: saved as the framework's archive record of version 1.0,
// loaded back, loaded from records of another version and from the named
// sets that version 1.0.0 wrote, with data of the container's own after them.
//
// The archive record (docs/persistence.md): _Version, _ExtentX, _ExtentY and
// _StockProps, each 4 bytes little-endian, without names. The named set of
// 1.0.0: a DWORD count, then per value a WORD name length, the UTF-16 name and
// a LONG value.
#include <map>

#include "tests/wine/container/container.h"
#include "tests/wine/host/checks.h"

namespace orva::container {

using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;

namespace {

using Bytes = std::vector<unsigned char>;

// The major version is in the high word and the minor in the low word: 0x10000 is 1.0, and the
// 0x20003 used below is 2.3.
const long kVersion10 = 0x10000;
// The archive record's fields, in exchange order.
const wchar_t* const kRecordNames[] = {L"_Version", L"_ExtentX", L"_ExtentY", L"_StockProps"};
// Four fields of 4 bytes each; ParseStream accepts no other length.
constexpr size_t kRecordSize = 16;
// What the container keeps behind the control's record in the same stream.
const Bytes kContainerData = {0xC0, 0xFF, 0xEE, 0x42, 0x13};

// A container's property bag: named variants in memory, with the order of
// the names written.
class PropertyBag : public IPropertyBag {
  public:
    // Reading with operator[] adds a missing name with the value 0, so a value that was not saved
    // compares as 0 in the checks.
    std::map<std::wstring, long> values;
    // The map sorts its names, so the order of the writes is kept here; a name written twice
    // appears twice.
    std::vector<std::wstring> written;

    // Hands out the pointer without AddRef, which is enough here because the counts below are
    // constants and the bag's lifetime is that of its variable.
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
    // A name the bag lacks fails with E_INVALIDARG and leaves the variant as it was. A name found
    // is returned as VT_I4, whatever type the variant held before.
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* var, IErrorLog*) override {
        auto it = values.find(name);
        if (it == values.end()) return E_INVALIDARG;
        VariantClear(var);
        V_VT(var) = VT_I4;
        V_I4(var) = it->second;
        return S_OK;
    }
    // Accepts whatever VariantChangeType can turn into a 32-bit integer. The name is recorded
    // after the conversion, so a refused value leaves neither a value nor an entry in the order.
    // The converted variant is a plain VT_I4 and needs no clearing.
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* var) override {
        VARIANT v;
        VariantInit(&v);
        if (FAILED(VariantChangeType(&v, var, 0, VT_I4))) return E_INVALIDARG;
        values[name] = V_I4(&v);
        written.emplace_back(name);
        return S_OK;
    }
};

// Appends the lowest byte first, whatever the machine's byte order: 2500 is 0x9C4 and becomes C4
// 09 00 00.
void Append32(Bytes& bytes, unsigned long value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An archive record of the given 32-bit values, in their order.
Bytes Record(const std::vector<unsigned long>& values) {
    Bytes bytes;
    for (unsigned long v : values) Append32(bytes, v);
    return bytes;
}

// A named set as version 1.0.0 wrote it.
Bytes NamedSet(const std::vector<std::pair<std::wstring, long>>& values) {
    Bytes bytes;
    Append32(bytes, static_cast<unsigned long>(values.size()));
    for (const auto& v : values) {
        // The length counts characters, not bytes. Its high byte is written as 0, so names must be
        // shorter than 256 characters.
        bytes.push_back(static_cast<unsigned char>(v.first.size()));
        bytes.push_back(0);
        // Each character is one UTF-16 unit, low byte first; wchar_t has 16 bits on Windows.
        for (wchar_t c : v.first) {
            bytes.push_back(static_cast<unsigned char>(c));
            bytes.push_back(static_cast<unsigned char>(c >> 8));
        }
        Append32(bytes, static_cast<unsigned long>(v.second));
    }
    return bytes;
}

// Takes the first part by value, so the caller's record stays unchanged while the copy grows.
Bytes Joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A stream in memory holding bytes, positioned at its start.
IStream* StreamOf(const Bytes& bytes) {
    // The caller releases the stream. TRUE makes the stream own its memory, which goes with the
    // last reference.
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    // Writing moved the position to the end; without this step a Load would find nothing to read.
    LARGE_INTEGER zero = {};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Rewinds first, so the result is the whole stream wherever its position was, and leaves the
// position at the end. The loop stops on a failed read or on one that returns no bytes.
Bytes ContentOf(IStream* stream) {
    LARGE_INTEGER zero = {};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    Bytes bytes;
    unsigned char buffer[256];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

// The stream's record read by the layout of docs/persistence.md: ok when it
// is exactly one record.
SavedSet ParseStream(IStream* stream) {
    SavedSet set;
    const Bytes bytes = ContentOf(stream);
    // A shorter or longer stream returns before ok is set and without values.
    if (bytes.size() != kRecordSize) return set;
    for (size_t i = 0; i < 4; ++i) {
        // The bytes are promoted to int for the shifts; the top byte is widened to unsigned long
        // first, because shifting it by 24 as an int could reach the sign bit.
        const unsigned long v = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                static_cast<unsigned long>(bytes[4 * i + 3]) << 24;
        set.values.emplace_back(kRecordNames[i], static_cast<long>(v));
    }
    set.ok = true;
    return set;
}

// Saves with fClearDirty set, so calling this also cleans the control; checks of IsDirty have to
// take that into account. The result is empty when Save fails.
Bytes SavedBytes(IPersistStreamInit* persist) {
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    Bytes bytes;
    if (ExpectHr(persist->Save(stream, TRUE), S_OK, "IPersistStreamInit::Save"))
        bytes = ContentOf(stream);
    stream->Release();
    return bytes;
}

// Relies on Get leaving its output alone when the name is absent, so the fallback survives.
long ValueOr(const SavedSet& set, const wchar_t* name, long fallback) {
    long v = fallback;
    set.Get(name, v);
    return v;
}

// Returns 0 by 0 when the control has no IOleObject. The units of an extent are HIMETRIC,
// hundredths of a millimetre.
SIZEL ExtentOf(IUnknown* control) {
    SIZEL extent = {0, 0};
    IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
    if (ole != nullptr) {
        ole->GetExtent(DVASPECT_CONTENT, &extent);
        ole->Release();
    }
    return extent;
}

// A new control's record, its size and the dirty flag around a resize.
void CheckSavedRecord() {
    IUnknown* control = CreateControl();
    IPersistStreamInit* persist =
        Query<IPersistStreamInit>(control, IID_IPersistStreamInit, "IPersistStreamInit");
    IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
    if (persist != nullptr && ole != nullptr) {
        ExpectHr(persist->InitNew(), S_OK, "InitNew");
        ExpectHr(persist->IsDirty(), S_FALSE, "a new control is clean");
        // The default size is read from the control instead of being written down here, so the
        // expected record follows whatever default the control has.
        const SIZEL extent = ExtentOf(control);
        Expect(extent.cx > 0 && extent.cy > 0, "a new control has an extent");
        const Bytes first = SavedBytes(persist);
        Expect(first == Record({kVersion10, static_cast<unsigned long>(extent.cx),
                                static_cast<unsigned long>(extent.cy), 0}),
               "stream: a new control saves the record of version 1.0, its extent and no "
               "stock property",
               std::to_string(first.size()) + " bytes");
        // GetSizeMax may by its contract be an upper bound; this check holds it to the exact 16
        // bytes.
        ULARGE_INTEGER size = {};
        ExpectHr(persist->GetSizeMax(&size), S_OK, "GetSizeMax");
        ExpectEq(static_cast<long>(size.QuadPart), static_cast<long>(kRecordSize),
                 "GetSizeMax is the record's size");

        // The order matters: the save above left the control clean, so the dirty flag must come
        // from SetExtent, and it has to be queried before SavedBytes clears it again.
        SIZEL resized = {3000, 1500};
        ole->SetExtent(DVASPECT_CONTENT, &resized);
        ExpectHr(persist->IsDirty(), S_OK, "a resized control is dirty");
        Expect(SavedBytes(persist) == Record({kVersion10, 3000, 1500, 0}),
               "stream: the record holds the new extent");
        ExpectHr(persist->IsDirty(), S_FALSE, "saving with fClearDirty cleans it");
    }
    if (ole != nullptr) ole->Release();
    if (persist != nullptr) persist->Release();
    if (control != nullptr) control->Release();
}

// Records of both forms load, from a stream that holds the container's data
// after them: the load leaves the stream right after the record, and the
// control saves the record of version 1.0 with the extent it loaded.
void CheckStreamLoads() {
    // A control made just to learn the default extent, which is what a load is expected to leave
    // when the stream gives no usable one.
    IUnknown* fresh = CreateControl();
    const SIZEL defaults = ExtentOf(fresh);
    if (fresh != nullptr) fresh->Release();
    const Bytes of100 =
        NamedSet({{L"_Version", kVersion10}, {L"_ExtentX", 2500}, {L"_ExtentY", 1200}});
    // 4 bytes of count and three entries of 22: 2 for the length, 16 for a name of eight
    // characters and 4 for the value, so 4 + 3 * 22 = 70. This guards the test's own NamedSet, on
    // which the cases below depend.
    ExpectEq(static_cast<long>(of100.size()), 70, "the named set of 1.0.0 has 70 bytes");
    const struct {
        const char* what;
        Bytes record;
        bool followed;  // by the container's data
        // The extent expected after the load, which is also the one expected in the record saved
        // afterwards.
        LONG cx, cy;
    } cases[] = {
        {"the framework's record of version 1.0", Record({kVersion10, 2500, 1200, 0}), true, 2500,
         1200},
        {"the framework's record of version 2.3", Record({0x20003, 2500, 1200, 0}), true, 2500,
         1200},
        {"the framework's record of version 0.5", Record({0x5, 2500, 1200, 0}), true, 2500, 1200},
        {"the framework's record of an empty extent", Record({kVersion10, 0, 0, 0}), true,
         defaults.cx, defaults.cy},
        {"the named set of 1.0.0", of100, true, 2500, 1200},
        {"a named set without a version", NamedSet({{L"_ExtentX", 2500}, {L"_ExtentY", 1200}}),
         true, 2500, 1200},
        {"a named set of version 0.5",
         NamedSet({{L"_Version", 0x5}, {L"_ExtentX", 2500}, {L"_ExtentY", 1200}}), true, 2500,
         1200},
        {"a named set with a name the control does not know",
         NamedSet({{L"_Version", kVersion10},
                   {L"Caption", 7},
                   {L"_ExtentX", 2500},
                   {L"_ExtentY", 1200}}),
         true, 2500, 1200},
        {"the empty named set", NamedSet({}), false, defaults.cx, defaults.cy},
        {"an empty stream", Bytes{}, false, defaults.cx, defaults.cy},
    };
    // Each case gets a new control, so an extent from an earlier case cannot pass for a loaded
    // one.
    for (const auto& c : cases) {
        const std::string what = std::string("stream: ") + c.what;
        IUnknown* control = CreateControl();
        IPersistStreamInit* persist =
            Query<IPersistStreamInit>(control, IID_IPersistStreamInit, "IPersistStreamInit");
        if (persist == nullptr) {
            if (control != nullptr) control->Release();
            continue;
        }
        IStream* stream = StreamOf(c.followed ? Joined(c.record, kContainerData) : c.record);
        ExpectHr(persist->Load(stream), S_OK, what + ": Load");
        // Seeking by zero from the current position moves nothing and reports where Load stopped.
        // With the container's 5 bytes behind it, the named set of 70 bytes makes a stream of 75,
        // and the position must be 70; for the empty stream it must be 0.
        LARGE_INTEGER zero = {};
        ULARGE_INTEGER position = {};
        stream->Seek(zero, STREAM_SEEK_CUR, &position);
        ExpectEq(static_cast<long>(position.QuadPart), static_cast<long>(c.record.size()),
                 what + ": the stream is left right after the record");
        const SIZEL extent = ExtentOf(control);
        Expect(extent.cx == c.cx && extent.cy == c.cy, what + ": the extent loaded",
               std::to_string(extent.cx) + " x " + std::to_string(extent.cy));
        // Has to come before SavedBytes, which would clean the control by itself.
        ExpectHr(persist->IsDirty(), S_FALSE, what + ": a loaded control is clean");
        // Whatever form and version was loaded, the save must be in the current form: a record
        // marked 2.3 or 0.5 comes back as 1.0.
        const Bytes expected = Record(
            {kVersion10, static_cast<unsigned long>(c.cx), static_cast<unsigned long>(c.cy), 0});
        // The comparison is the same for all cases; just the message differs. It says byte for
        // byte when the input already was the expected record, as with version 1.0 and 2500 by
        // 1200.
        Expect(SavedBytes(persist) == expected,
               what + (expected == c.record
                           ? ": saved back byte for byte"
                           : ": saved as the record of version 1.0 with the extent loaded"));
        stream->Release();
        persist->Release();
        control->Release();
    }
}

// Records that end early are refused, and the control keeps its extent.
void CheckRefusedStreams() {
    const Bytes of100 =
        NamedSet({{L"_Version", kVersion10}, {L"_ExtentX", 2500}, {L"_ExtentY", 1200}});
    // The cuts fall at different depths. Three fields give 12 bytes, all but the mask. The six
    // bytes hold the version and C4 09, the lower half of 2500. In the named set the first entry
    // ends at byte 26 and the second name starts at 28, so 40 bytes stop after six of its eight
    // characters. The last case counts 4 entries but holds 3.
    const struct {
        const char* what;
        Bytes record;
    } cases[] = {
        {"the framework's record without its stock-property mask",
         Record({kVersion10, 2500, 1200})},
        {"the framework's record cut inside its width", Bytes{0x00, 0x00, 0x01, 0x00, 0xC4, 0x09}},
        {"a named set of 1.0.0 cut inside its second entry",
         Bytes(of100.begin(), of100.begin() + 40)},
        {"a named set that claims one entry more",
         Joined(Record({4}), Bytes(of100.begin() + 4, of100.end()))},
    };
    for (const auto& c : cases) {
        const std::string what = std::string("stream: ") + c.what;
        IUnknown* control = CreateControl();
        IPersistStreamInit* persist =
            Query<IPersistStreamInit>(control, IID_IPersistStreamInit, "IPersistStreamInit");
        IOleObject* ole = Query<IOleObject>(control, IID_IOleObject, "IOleObject");
        if (persist != nullptr && ole != nullptr) {
            // Differs from the 2500 by 1200 in the records, so a load that applied the width
            // before it failed would show in the saved bytes.
            SIZEL before = {3000, 1500};
            ole->SetExtent(DVASPECT_CONTENT, &before);
            IStream* stream = StreamOf(c.record);
            // A stream that ends early must give STG_E_READFAULT, whereas the entirely empty
            // stream in CheckStreamLoads has to load with S_OK.
            ExpectHr(persist->Load(stream), STG_E_READFAULT, what + ": Load is refused");
            stream->Release();
            Expect(SavedBytes(persist) == Record({kVersion10, 3000, 1500, 0}),
                   what + ": the control keeps the extent it had");
        }
        if (ole != nullptr) ole->Release();
        if (persist != nullptr) persist->Release();
        if (control != nullptr) control->Release();
    }
}

// Saves a new control into a bag, then loads that bag and two handmade ones into further controls
// and saves each again, comparing names, order and values.
void CheckPropertyBag() {
    // A vector of the names, so that it can be compared with the bag's record of writes in one
    // step, covering count, order and spelling.
    const std::vector<std::wstring> framework(std::begin(kRecordNames), std::end(kRecordNames));
    IUnknown* control = CreateControl();
    IPersistPropertyBag* persist =
        Query<IPersistPropertyBag>(control, IID_IPersistPropertyBag, "IPersistPropertyBag");
    if (persist == nullptr) return;
    ExpectHr(persist->InitNew(), S_OK, "property bag: InitNew");
    const SIZEL extent = ExtentOf(control);
    PropertyBag saved;
    // The second TRUE asks for all properties, including those that still have their default
    // value; the comparison with the four names depends on it.
    ExpectHr(persist->Save(&saved, TRUE, TRUE), S_OK, "property bag: Save");
    Expect(saved.written == framework,
           "property bag: _Version, _ExtentX, _ExtentY and _StockProps, in this order",
           std::to_string(saved.written.size()) + " values");
    Expect(saved.values[L"_Version"] == kVersion10 && saved.values[L"_ExtentX"] == extent.cx &&
               saved.values[L"_ExtentY"] == extent.cy && saved.values[L"_StockProps"] == 0,
           "property bag: version 1.0, the extent and no stock property");
    // The control is finished with, but the bag it filled stays and is the first one loaded below.
    persist->Release();
    control->Release();

    PropertyBag full;
    // BackColor stands for a name the control does not save: loading must succeed in spite of it,
    // and it must not turn up in the next save.
    full.values = {{L"_Version", kVersion10},
                   {L"_ExtentX", 2700},
                   {L"_ExtentY", 900},
                   {L"_StockProps", 0},
                   {L"BackColor", 255}};
    PropertyBag withoutVersion;
    withoutVersion.values = {{L"_ExtentX", 2700}, {L"_ExtentY", 900}};
    const struct {
        const char* what;
        // Pointers to the bags above, which therefore have to outlive the loop.
        PropertyBag* bag;
    } bags[] = {
        {"property bag round trip", &saved},
        {"property bag of the framework's names and a name of another control", &full},
        {"property bag without a version", &withoutVersion},
    };
    for (const auto& b : bags) {
        const std::string what = b.what;
        IUnknown* other = CreateControl();
        IPersistPropertyBag* p =
            Query<IPersistPropertyBag>(other, IID_IPersistPropertyBag, "IPersistPropertyBag");
        if (p == nullptr) break;
        ExpectHr(p->Load(b.bag, nullptr), S_OK, what + ": Load");
        // A new bag for each round, so the list of written names holds just this save.
        PropertyBag again;
        p->Save(&again, TRUE, TRUE);
        Expect(again.written == framework, what + ": saved with the framework's four names only");
        // Holds for the bag without a version too: the version saved is the current one and does
        // not depend on what was loaded.
        ExpectEq(again.values[L"_Version"], kVersion10, what + ": saved as version 1.0");
        ExpectEq(again.values[L"_ExtentX"], b.bag->values[L"_ExtentX"],
                 what + ": its extent loaded");
        p->Release();
        other->Release();
    }
}

// Writes a control into a compound file in memory, then loads it into a second control.
void CheckStorage() {
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    // TRUE ties the memory to the byte array, so it is freed when that is released.
    CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes);
    if (!ExpectHr(StgCreateDocfileOnILockBytes(
                      bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
                  S_OK, "storage in memory"))
        return;
    // Declared outside the loop because it carries the width from the saving round to the loading
    // one.
    long savedX = 0;
    // Round 0 saves and round 1 loads. Each makes its own control, so the storage is the one way
    // the extent can get from the first to the second.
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
                // Ends the save: after Save a control may not write to its storage until this
                // call. Null means that it goes on with the storage it has.
                p->SaveCompleted(nullptr);
                savedX = extent.cx;
                IStream* contents = nullptr;
                // Streams in a compound file have to be opened with STGM_SHARE_EXCLUSIVE; other
                // sharing modes are refused.
                if (ExpectHr(storage->OpenStream(L"Contents", nullptr,
                                                 STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents),
                             S_OK, "storage: its Contents stream")) {
                    Expect(ContentOf(contents) == Record({kVersion10, 3300, 1100, 0}),
                           "storage: Contents holds the framework's record");
                    contents->Release();
                }
            } else {
                ExpectHr(p->Load(storage), S_OK, "storage: Load");
                ole->GetExtent(DVASPECT_CONTENT, &extent);
                ExpectEq(extent.cx, savedX, "storage: extent loaded back");
                // The version is read by saving the loaded control to a stream. The fallback -1
                // differs from the expected version, so a failed save or an unreadable record
                // fails the check too.
                ExpectEq(ValueOr(SaveToStream(control), L"_Version", -1), kVersion10,
                         "storage: version 1.0");
            }
        }
        if (ole != nullptr) ole->Release();
        if (p != nullptr) p->Release();
        if (control != nullptr) control->Release();
    }
    // The storage lies on top of the byte array, so it is released first.
    storage->Release();
    bytes->Release();
}

}  // namespace

// Returns the first entry of that name. Without a match, value is left untouched, which ValueOr
// relies on.
bool SavedSet::Get(const wchar_t* name, long& value) const {
    for (const auto& v : values)
        if (v.first == name) {
            value = v.second;
            return true;
        }
    return false;
}

// Saves through IPersistStreamInit and parses the result by the 16-byte layout. As the save clears
// the dirty flag, this changes the control's state. Without the interface, or when Save fails, the
// set comes back as constructed, without values.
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

// The checks share no controls, streams or bags, so their order has no influence on the results.
void CheckPersistence() {
    CheckSavedRecord();
    CheckStreamLoads();
    CheckRefusedStreams();
    CheckPropertyBag();
    CheckStorage();
}

}  // namespace orva::container
