// SPDX-License-Identifier: MIT
// The presentation resources read back from the module file: the strings,
// the two dialog templates control by control, the toolbox bitmap and the
// icon group, all in German (Austria).
#include "tests/wine/container/container.h"
#include "tests/wine/host/checks.h"

namespace orva::container {

using orva::winetest::Expect;
using orva::winetest::ExpectEq;

namespace {

// Compares the resources in the control's module with the values expected here. CheckResources
// loads the module as data and runs the strings, the dialogs and the images through Find, which
// reports a missing resource and returns a Blob with null data, so callers can skip the rest. A
// Blob owns nothing: it points into the loaded module and is valid only until FreeLibrary. Dialog
// templates have no fixed field offsets, so TemplateReader walks them word by word and its calls
// must follow the order of the layout.
struct Blob {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

Blob Find(HMODULE module, LPCWSTR type, LPCWSTR name, const std::string& what) {
    Blob blob;
    HRSRC res = FindResourceExW(module, type, name, kResourceLanguage);
    // Expect returns its condition, so a missing resource is counted as a failure and leaves the
    // blob empty.
    if (!Expect(res != nullptr, what + " in language 0x0C07")) return blob;
    // LockResource gives a pointer into the module's own mapping. There is nothing to unlock or
    // free.
    blob.data = static_cast<const BYTE*>(LockResource(LoadResource(module, res)));
    blob.size = SizeofResource(module, res);
    return blob;
}

// Strings are stored in blocks of 16. The block is numbered id / 16 + 1 and the entry within it is
// id % 16: string 200 is entry 8 of block 13, strings 1 and 2 are entries 1 and 2 of block 1.
std::wstring StringResource(HMODULE module, UINT id) {
    const Blob block = Find(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1),
                            "string " + std::to_string(id));
    // This text differs from every expected string, so the comparison in CheckResources fails as
    // well and null is not read.
    if (block.data == nullptr) return L"<missing>";
    const auto* p = reinterpret_cast<const WORD*>(block.data);
    // Each entry is a length word followed by that many characters, so an unused entry is a single
    // zero word. To pass the 19 characters of string 1 the pointer moves 20 words.
    for (UINT i = 0; i < id % 16; ++i) p += 1 + *p;
    // The entries have no terminating null, so the length has to come from the length word.
    return std::wstring(reinterpret_cast<const wchar_t*>(p + 1), *p);
}

// A reader of a DLGTEMPLATE and its DLGITEMTEMPLATEs.
class TemplateReader {
  public:
    explicit TemplateReader(const BYTE* data) : m_cursor(reinterpret_cast<const WORD*>(data)) {}
    // Puts the value together from two words, low word first, because the cursor is only sure to
    // be word-aligned. The words 0x00C0 and 0x80C8 give 0x80C800C0.
    DWORD Dword() {
        const DWORD v = m_cursor[0] | static_cast<DWORD>(m_cursor[1]) << 16;
        m_cursor += 2;
        return v;
    }
    // Signed, so that an identifier stored as 0xFFFF compares equal to the -1 in kDialogs.
    short Short() { return static_cast<short>(*m_cursor++); }
    // A string, or "#n" for an ordinal.
    std::wstring SzOrOrd() {
        // The word 0xFFFF announces an ordinal in the next word, so 0xFFFF, 130 becomes "#130". A
        // lone zero word is an empty string and moves the cursor by one; an absent menu or window
        // class reads that way.
        if (*m_cursor == 0xFFFF) {
            const std::wstring ord = L"#" + std::to_wstring(m_cursor[1]);
            m_cursor += 2;
            return ord;
        }
        std::wstring s(reinterpret_cast<const wchar_t*>(m_cursor));
        m_cursor += s.size() + 1;
        return s;
    }
    // Offsets count from the start of the template, not from address zero. Each step is one word,
    // so offset 90 becomes 92 and 92 stays.
    void AlignDword(const BYTE* base) {
        while ((reinterpret_cast<const BYTE*>(m_cursor) - base) % 4) ++m_cursor;
    }
    void Skip(int words) { m_cursor += words; }

  private:
    const WORD* m_cursor;
};

struct Control {
    const wchar_t* className;  // "#130" static, "#128" button
    // Null means that any text is accepted.
    const wchar_t* text;
    short id;
    DWORD style;
    short x, y, cx, cy;
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    short x, y, cx, cy;
    const wchar_t* title;
    std::vector<Control> controls;
};

// The controls must be listed in the order of the template, since CheckDialog pairs them by
// position.
const DialogTemplate kDialogs[] = {
    {1,
     0x80C800C0,
     34,
     22,
     260,
     55,
     L"About Velmar RFID Control",
     {{L"#130", L"#1", -1, 0x50000003, 10, 10, 20, 20},
      {L"#130", L"Velmar RFID Control, Version 1.0", -1, 0x50020000, 40, 10, 170, 8},
      {L"#130", nullptr, -1, 0x50020000, 40, 25, 170, 8},  // the second line: ours to choose
      {L"#128", L"OK", 1, 0x50030001, 221, 7, 32, 14}}},
    {200,
     0x40000040,
     0,
     0,
     179,
     62,
     L"",
     {{L"#130", L"sorry - maybe in a future version", -1, 0x50020000, 7, 25, 165, 11}}},
};

// A template may name a class by ordinal or by string. These spellings are brought to the ordinal
// form used in kDialogs, and any other name comes back unchanged and fails the comparison.
std::wstring ClassOf(const std::wstring& c) {
    if (c == L"Static" || c == L"STATIC" || c == L"static") return L"#130";
    if (c == L"Button" || c == L"BUTTON" || c == L"button") return L"#128";
    return c;
}

// Reads the header and then each control in storage order. Every field must be consumed even when
// nothing is checked about it, or all later fields would be read from the wrong place. Font size
// and face are read unconditionally, so a dialog added to kDialogs must have a font.
void CheckDialog(HMODULE module, const DialogTemplate& want) {
    const std::string what = "dialog " + std::to_string(want.id);
    const Blob blob = Find(module, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(want.id), what);
    if (blob.data == nullptr) return;
    TemplateReader r(blob.data);
    ExpectEq(static_cast<long>(r.Dword()), static_cast<long>(want.style), what + ": style");
    ExpectEq(static_cast<long>(r.Dword()), 0, what + ": extended style");
    const short count = r.Short();
    ExpectEq(count, static_cast<long>(want.controls.size()), what + ": number of controls");
    // Declarators in one declaration are evaluated from left to right, so the four reads happen in
    // the order of the fields. As arguments of one call they would have no fixed order.
    const short x = r.Short(), y = r.Short(), cx = r.Short(), cy = r.Short();
    Expect(x == want.x && y == want.y && cx == want.cx && cy == want.cy,
           what + ": position and size",
           std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(cx) + "x" +
               std::to_string(cy));
    orva::winetest::ExpectText(r.SzOrOrd().c_str(), L"", what + ": no menu");
    orva::winetest::ExpectText(r.SzOrOrd().c_str(), L"", what + ": no window class");
    orva::winetest::ExpectText(r.SzOrOrd().c_str(), want.title, what + ": title");
    ExpectEq(r.Short(), 8, what + ": font size");
    orva::winetest::ExpectText(r.SzOrOrd().c_str(), L"MS Sans Serif", what + ": font");
    // Stops at the smaller of the two counts. A difference has been reported above, and going on
    // would index past the expected controls or read past the last item.
    for (short i = 0; i < count && i < static_cast<short>(want.controls.size()); ++i) {
        const Control& c = want.controls[i];
        const std::string item = what + " control " + std::to_string(i + 1) + ": ";
        // Each item starts on a DWORD boundary, while the strings before it may end on any word.
        r.AlignDword(blob.data);
        ExpectEq(static_cast<long>(r.Dword()), static_cast<long>(c.style), item + "style");
        ExpectEq(static_cast<long>(r.Dword()), 0, item + "extended style");
        const short ix = r.Short(), iy = r.Short(), icx = r.Short(), icy = r.Short();
        Expect(ix == c.x && iy == c.y && icx == c.cx && icy == c.cy, item + "position and size",
               std::to_string(ix) + "," + std::to_string(iy) + " " + std::to_string(icx) + "x" +
                   std::to_string(icy));
        ExpectEq(r.Short(), c.id, item + "identifier");
        orva::winetest::ExpectText(ClassOf(r.SzOrOrd()).c_str(), c.className, item + "class");
        const std::wstring text = r.SzOrOrd();
        if (c.text != nullptr) orva::winetest::ExpectText(text.c_str(), c.text, item + "text");
        const WORD extra = static_cast<WORD>(r.Short());
        r.Skip((extra + 1) / 2);
    }
}

void CheckImages(HMODULE module) {
    const Blob bitmap = Find(module, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(1), "bitmap 1");
    if (bitmap.data != nullptr) {
        // A bitmap resource starts directly with the info header; the file header of a BMP file is
        // not stored.
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap.data);
        Expect(h->biWidth == 16 && h->biHeight == 15 && h->biBitCount == 4,
               "toolbox bitmap 16 x 15, 4 bits",
               std::to_string(h->biWidth) + " x " + std::to_string(h->biHeight) + " x " +
                   std::to_string(h->biBitCount));
    }
#pragma pack(push, 2)
    // Packed to 2 bytes the entry has its stored size of 14. With default alignment it would take
    // 16, and entries[1] would be read 2 bytes too late.
    struct GroupEntry {
        BYTE width, height, colors, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const Blob group = Find(module, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1), "icon group 1");
    if (group.data == nullptr) return;
    const auto* header = reinterpret_cast<const WORD*>(group.data);
    // The group starts with three words, the third being the number of images. The entries follow
    // at byte 6.
    ExpectEq(header[2], 2, "icon group: two images");
    const auto* entries = reinterpret_cast<const GroupEntry*>(group.data + 6);
    // The order counts: the 32-pixel image is expected first in the directory, the 16-pixel one
    // second.
    const int sizes[] = {32, 16};
    for (int i = 0; i < 2 && i < header[2]; ++i) {
        const GroupEntry& e = entries[i];
        const std::string what = "icon image " + std::to_string(sizes[i]);
        Expect(e.width == sizes[i] && e.height == sizes[i] && e.bitCount == 4 && e.colors == 16,
               what + ": directory entry",
               std::to_string(e.width) + " " + std::to_string(e.bitCount));
        // The directory entry holds only the identifier of the image, which is a resource of its
        // own.
        const Blob image = Find(module, MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(e.id), what);
        if (image.data == nullptr) continue;
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(image.data);
        // An icon's header gives the height of the colour image and the mask together, so the
        // 32-pixel icon says 64.
        Expect(h->biWidth == sizes[i] && h->biHeight == 2 * sizes[i] && h->biBitCount == 4,
               what + ": header");
    }
}

}  // namespace

void CheckResources(const std::wstring& modulePath) {
    // Loaded as a data file, the module's resources can be read without running its code.
    HMODULE module = LoadLibraryExW(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!Expect(module != nullptr, "LoadLibraryEx(ORVA_RFID.OCX, as data file)")) return;
    const struct {
        UINT id;
        const wchar_t* text;
    } strings[] = {
        {1, L"Velmar RFID Control"}, {2, L"Velmar RFID Property Page"}, {200, L"General"}};
    for (const auto& s : strings)
        orva::winetest::ExpectText(StringResource(module, s.id).c_str(), s.text,
                                   "string " + std::to_string(s.id));
    for (const DialogTemplate& d : kDialogs) CheckDialog(module, d);
    CheckImages(module);
    // Comes last because the blobs used by the checks point into the module.
    FreeLibrary(module);
}

}  // namespace orva::container
