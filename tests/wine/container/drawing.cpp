// SPDX-License-Identifier: MIT
// Design-time drawing through IViewObject2::Draw: into a memory DC whose
// pixels are read back, and into an enhanced metafile whose records give the
// exact rectangle, alignment and text position.
#include "tests/wine/container/container.h"
#include "tests/wine/host/checks.h"

namespace orva::container {

using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;

namespace {

// The records of one drawing in an enhanced metafile.
struct Recorded {
    // The flags tell a record that never came from one whose values are zero, such as a text at
    // 0,0. If a kind of record comes twice, the later one replaces the earlier.
    bool rectangle = false;
    RECTL box = {0, 0, 0, 0};
    bool align = false;
    DWORD alignMode = 0;
    bool text = false;
    POINTL reference = {0, 0};
    std::wstring string;
};

int CALLBACK CollectRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM lParam) {
    auto* out = reinterpret_cast<Recorded*>(lParam);
    switch (record->iType) {
        case EMR_RECTANGLE:
            out->rectangle = true;
            out->box = reinterpret_cast<const EMRRECTANGLE*>(record)->rclBox;
            break;
        case EMR_SETTEXTALIGN:
            out->align = true;
            out->alignMode = reinterpret_cast<const EMRSETTEXTALIGN*>(record)->iMode;
            break;
        case EMR_EXTTEXTOUTW: {
            const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
            out->text = true;
            out->reference = t->emrtext.ptlReference;
            // offString counts bytes from the start of the record, not from emrtext, so it is
            // added to a byte pointer before the cast. The length comes from nChars, as the text
            // in a record need not end with a null.
            const auto* chars = reinterpret_cast<const wchar_t*>(
                reinterpret_cast<const BYTE*>(record) + t->emrtext.offString);
            out->string.assign(chars, t->emrtext.nChars);
            break;
        }
        // Text may be recorded in either form, depending on the call that drew it. Here each byte
        // is widened by itself, which is right for ASCII text such as the one expected.
        case EMR_EXTTEXTOUTA: {
            const auto* t = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
            out->text = true;
            out->reference = t->emrtext.ptlReference;
            const auto* chars = reinterpret_cast<const char*>(record) + t->emrtext.offString;
            out->string.assign(chars, chars + t->emrtext.nChars);
            break;
        }
    }
    // Nonzero goes on to the next record; kinds not listed above are passed over.
    return 1;
}

Recorded DrawIntoMetafile(IViewObject2* view, const RECTL& bounds) {
    Recorded recorded;
    // Without a file name the metafile is kept in memory.
    HDC emf = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (!Expect(emf != nullptr, "CreateEnhMetaFile")) return recorded;
    ExpectHr(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, emf, &bounds, nullptr,
                        nullptr, 0),
             S_OK, "Draw into a metafile DC");
    // Closing turns the DC into a metafile handle, and only then can its records be enumerated.
    // The DC is gone after this call, so only meta is deleted. The callback reads the records and
    // plays none, so no target DC is given.
    HENHMETAFILE meta = CloseEnhMetaFile(emf);
    EnumEnhMetaFile(nullptr, meta, CollectRecord, &recorded, nullptr);
    DeleteEnhMetaFile(meta);
    return recorded;
}

// Bounds and the text position they give: the centre, rounded toward zero.
struct CentreCase {
    RECTL bounds;
    POINTL reference;
};
// Each reference point is half the sum of two opposite edges. Only an odd negative sum tells
// division from a shift or a rounding down: in the last row -9 + -2 = -11 gives -5, where rounding
// down would give -6, and -9 + -4 = -13 gives -6 and not -7.
const CentreCase kCentreCases[] = {
    {{0, 0, 100, 50}, {50, 25}},
    {{-5, 0, 2, 50}, {-1, 25}},    // -3 / 2 is -1, not -2
    {{0, -7, 10, 0}, {5, -3}},     // -7 / 2 is -3, not -4
    {{-9, -9, -2, -4}, {-5, -6}},  // -11 / 2 and -13 / 2
};

std::string RectText(const RECTL& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

void CheckMetafileRecords(IViewObject2* view) {
    for (const CentreCase& c : kCentreCases) {
        const std::string where = "bounds " + RectText(c.bounds) + ": ";
        // A new metafile for each case, so no record of the previous bounds can satisfy this one.
        const Recorded r = DrawIntoMetafile(view, c.bounds);
        // A metafile keeps a rectangle's box inclusive: right and bottom one less.
        Expect(r.rectangle && r.box.left == c.bounds.left && r.box.top == c.bounds.top &&
                   r.box.right == c.bounds.right - 1 && r.box.bottom == c.bounds.bottom - 1,
               where + "Rectangle over the bounds", RectText(r.box));
        // TA_CENTER is 6 and TA_BASELINE is 24, together the 30 in the message.
        Expect(r.align && r.alignMode == (TA_CENTER | TA_BASELINE), where + "text alignment 30",
               std::to_string(r.alignMode));
        Expect(r.text && r.reference.x == c.reference.x && r.reference.y == c.reference.y,
               where + "text at the centre",
               std::to_string(r.reference.x) + "," + std::to_string(r.reference.y));
        orva::winetest::ExpectText(r.string.c_str(), L"ORVA RFID", where + "text");
    }
}

// Pixels of a drawing into a 32-bit DIB section: white ground, black pen.
void CheckPixels(IViewObject2* view) {
    // Larger than the 100 by 50 bounds drawn below, which leaves 20 columns and 20 rows where
    // stray pixels would show.
    const int width = 120, height = 70;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;  // top-down: row y at bits + y * width
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!Expect(dc != nullptr && dib != nullptr, "memory DC with a DIB section")) return;
    // The old bitmap is kept to be put back at the end, because a bitmap cannot be deleted while a
    // DC holds it.
    HGDIOBJ oldBitmap = SelectObject(dc, dib);
    RECT all = {0, 0, width, height};
    // The whole surface is made white first, since any pixel left black would count as dark, also
    // outside the bounds.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Starts from another alignment than the one expected after Draw, so the check below proves
    // that Draw set it.
    SetTextAlign(dc, TA_LEFT | TA_TOP);

    const RECTL bounds = {0, 0, 100, 50};
    ExpectHr(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr,
                        nullptr, 0),
             S_OK, "Draw into a memory DC");
    // GDI may hold drawing calls in a batch; they must be carried out before the pixels are read
    // directly from memory.
    GdiFlush();
    ExpectEq(static_cast<long>(GetTextAlign(dc)), TA_CENTER | TA_BASELINE,
             "the DC's text alignment after drawing");

    const auto* px = static_cast<const DWORD*>(bits);
    // The mask drops the unused top byte. The three colours are compared as one number, which is
    // enough here: black is 0 and counts as dark, white is 0xFFFFFF and does not.
    auto dark = [&](int x, int y) { return (px[y * width + x] & 0xFFFFFF) < 0x808080; };
    // The frame: a one-pixel pen line along each edge of the bounds, inside them.
    int frameMisses = 0;
    // The right and bottom edges of a rectangle are exclusive, so bounds of 100 by 50 put the last
    // lines at column 99 and row 49.
    for (int x = 0; x < 100; ++x) frameMisses += !dark(x, 0) + !dark(x, 49);
    for (int y = 0; y < 50; ++y) frameMisses += !dark(0, y) + !dark(99, y);
    ExpectEq(frameMisses, 0, "frame pixels missing along the bounds' edges");
    int outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) outside += (x >= 100 || y >= 50) && dark(x, y);
    ExpectEq(outside, 0, "dark pixels outside the bounds");

    // The text: dark pixels inside the frame.
    int left = width, right = -1, top = height, bottom = -1;
    // The loops leave out rows 0 and 49 and columns 0 and 99, where the frame lies. The text's box
    // starts inside out, with left at width and right at -1, so the first dark pixel sets all four
    // sides, and a right still at -1 means that no text was found.
    for (int y = 1; y < 49; ++y)
        for (int x = 1; x < 99; ++x)
            if (dark(x, y)) {
                left = x < left ? x : left;
                right = x > right ? x : right;
                top = y < top ? y : top;
                bottom = y > bottom ? y : bottom;
            }
    if (Expect(right >= 0, "text pixels inside the frame")) {
        // Keeping the sum avoids half pixels: columns 20 to 79 give 99, a centre of 49.5. The
        // limits 96 and 104 stand for centres 48 and 52.
        const int centreTwice = left + right;  // twice the box's centre
        Expect(centreTwice >= 96 && centreTwice <= 104, "text centred on x = 50 (within 2 pixels)",
               std::to_string(left) + ".." + std::to_string(right));
        // "ORVA RFID" has no descender: its lowest pixels sit just above the baseline.
        Expect(bottom >= 21 && bottom <= 24, "text baseline at y = 25",
               "lowest text row " + std::to_string(bottom));
        Expect(top < bottom, "text is more than one row high");
    }
    // Puts the old bitmap back first, so that the DIB is free to be deleted.
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
}

}  // namespace

void CheckDrawing(IUnknown* control) {
    IViewObject2* view = Query<IViewObject2>(control, IID_IViewObject2, "IViewObject2");
    if (view == nullptr) return;
    CheckPixels(view);
    CheckMetafileRecords(view);

    // A bare memory DC will do, because both Draw calls must be refused. Each has one fault only:
    // the first a wrong aspect with good bounds, the second the right aspect without bounds, so
    // each error code has a single cause.
    HDC dc = CreateCompatibleDC(nullptr);
    const RECTL bounds = {0, 0, 10, 10};
    ExpectHr(
        view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0),
        DV_E_DVASPECT, "Draw of the icon aspect");
    ExpectHr(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, nullptr, nullptr,
                        nullptr, 0),
             E_INVALIDARG, "Draw without bounds of an inactive control");
    DeleteDC(dc);
    SIZEL extent = {0, 0};
    ExpectHr(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &extent), S_OK,
             "IViewObject2::GetExtent");
    Expect(extent.cx > 0 && extent.cy > 0, "IViewObject2 extent is not empty");
    view->Release();
}

}  // namespace orva::container
