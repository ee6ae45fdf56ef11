// Palettes, palette-index colours, and the USER32 drawing helpers.
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/user32_draw.h"

using namespace gditest;

namespace {

// Checks palettes through a two-entry black and white one, then the USER32 helpers for rectangles,
// filling and bitmap copies. The palette tests follow a handle through its life: created, queried
// or selected into a canvas, refused deletion while selected, and deleted once the default palette
// is back. The USER32 tests need no shared state; they compare rectangles by value and read pixels
// back from a canvas or a memory DC.
HPALETTE BlackAndWhite() {
    // LOGPALETTE declares room for a single entry, so a struct with the same leading fields and
    // two entries is passed through a cast. The fields must keep this order and packing.
    struct {
        WORD version, count;
        PALETTEENTRY entries[2];
    } record{0x300, 2, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&record));
}

TEST(GdiPalettes, NearestIndexAndEntries) {
    HPALETTE palette = BlackAndWhite();
    ASSERT_NE(palette, 0u);
    // 0x30 is 48 away from black and 207 from white, so entry 0 wins; 0xD0 is only 47 away from
    // white.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0x30, 0x30, 0x30)), 0u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0xD0, 0xD0, 0xD0)), 1u);
    PALETTEENTRY entries[256] = {};
    EXPECT_EQ(GetPaletteEntries(palette, 0, 256, entries), 2u) << "only what the palette has";
    EXPECT_EQ(entries[1].peGreen, 255);
    EXPECT_EQ(GetPaletteEntries(palette, 1, 1, entries), 1u);
    // Entries 0 and 1 exist, so a start of 2 is already past the end and nothing is copied.
    EXPECT_EQ(GetPaletteEntries(palette, 2, 1, entries), 0u);
    // With no buffer and a count of zero the call reports the size of the palette.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 2u);
    EXPECT_EQ(GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), 0, 256, entries), 20u);
    EXPECT_TRUE(DeleteObject(palette));
    // The handle is stale from here on, and both queries must report failure through their own
    // error values.
    EXPECT_EQ(GetNearestPaletteIndex(palette, 0), CLR_INVALID);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 1, entries), 0u);
}

TEST(GdiPalettes, SelectedPaletteResolvesPaletteIndexColours) {
    Canvas canvas(4, 1);
    HPALETTE palette = BlackAndWhite();
    // SelectPalette returns the palette it replaces, which for a fresh canvas is the default one.
    EXPECT_EQ(SelectPalette(canvas.dc(), palette, TRUE), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(canvas.dc()), 0u);
    // A background that is neither black nor white, so both pixels below prove that they were
    // written.
    canvas.Clear(RGB(9, 9, 9));
    SetPixel(canvas.dc(), 0, 0, PALETTEINDEX(1));
    SetPixel(canvas.dc(), 1, 0, PALETTEINDEX(7));  // past the end: entry 0
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    EXPECT_EQ(canvas.At(1, 0), kBlack);
    EXPECT_FALSE(DeleteObject(palette)) << "selected";
    // Selecting the default palette releases ours, and the same DeleteObject call that just failed
    // now succeeds.
    SelectPalette(canvas.dc(), GetStockObject(DEFAULT_PALETTE), TRUE);
    EXPECT_TRUE(DeleteObject(palette));
}

TEST(GdiUser32, RectangleHelpers) {
    struct IntersectCase {
        RECT a, b;
        BOOL result;
        RECT out;
    };
    const std::vector<IntersectCase> cases = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},  // touching is empty
        {{0, 0, 0, 10}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}},    // an empty input
        {{5, 5, 1, 1}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}},     // inverted
    };
    for (const IntersectCase& c : cases) {
        // Starts with junk values, so the cases without an overlap also prove that the output is
        // reset to zeros.
        RECT out{1, 2, 3, 4};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.result);
        EXPECT_TRUE(EqualRect(&out, &c.out));
    }
    RECT u{};
    RECT a{0, 0, 2, 2}, b{5, 5, 6, 7}, empty{3, 3, 3, 3};
    // The union is the bounding box of both, including the gap between them: {0, 0, 2, 2} and {5,
    // 5, 6, 7} give {0, 0, 6, 7}.
    EXPECT_TRUE(UnionRect(&u, &a, &b));
    EXPECT_TRUE(EqualRect(&u, &(const RECT&)RECT{0, 0, 6, 7}));
    // An empty rectangle adds nothing, even though it lies at (3, 3), outside the other one.
    EXPECT_TRUE(UnionRect(&u, &a, &empty));
    EXPECT_TRUE(EqualRect(&u, &a));
    RECT whole{0, 0, 10, 10}, top{0, 0, 10, 4}, rest{};
    // The strip spans the full width, so what remains is still a rectangle and can be returned.
    EXPECT_TRUE(SubtractRect(&rest, &whole, &top));
    EXPECT_TRUE(EqualRect(&rest, &(const RECT&)RECT{0, 4, 10, 10}));
    EXPECT_TRUE(PtInRect(&whole, POINT{9, 9}));
    EXPECT_FALSE(PtInRect(&whole, POINT{10, 9}));
    RECT r{1, 1, 3, 3};
    // Growing by 1 and 2 on each side gives {0, -1, 4, 5}; the shift by 10 then moves only left
    // and right.
    InflateRect(&r, 1, 2);
    OffsetRect(&r, 10, 0);
    EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{10, -1, 14, 5}));
    EXPECT_TRUE(IsRectEmpty(&empty));
}

TEST(GdiUser32, FillRectTakesBrushesAndSystemColourNumbers) {
    Canvas canvas(6, 2);
    RECT r{0, 0, 3, 1};
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(FillRect(canvas.dc(), &r, brush), 0);
    EXPECT_EQ(canvas.At(2, 0), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(3, 0), kWhite);
    DeleteObject(brush);
    RECT row{0, 1, 6, 2};
    // FillRect also takes a system colour number plus one in place of a brush handle; the added
    // one keeps colour 0 apart from a null handle.
    EXPECT_NE(FillRect(canvas.dc(), &row, static_cast<HBRUSH>(COLOR_WINDOWTEXT + 1)), 0);
    EXPECT_EQ(canvas.At(5, 1), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(FillRect(canvas.dc(), &row, 0x7FFFFFF0), 0);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), kBlack);
    EXPECT_EQ(GetSysColor(9999), 0u);
}

TEST(GdiUser32, CopyImageMakesAnIndependentBitmap) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP original = CreateCompatibleBitmap(dc, 3, 2);
    HGDIOBJ old = SelectObject(dc, original);
    SetPixel(dc, 2, 1, RGB(7, 8, 9));
    // The bitmap leaves the DC before it is copied, and must do so before it can be deleted.
    SelectObject(dc, old);
    HBITMAP copy = CopyImage(original, IMAGE_BITMAP, 0, 0, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, original);
    // With the original deleted, the pixel read below can only come from the copy's own storage.
    EXPECT_TRUE(DeleteObject(original));
    SelectObject(dc, copy);
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(7, 8, 9));
    SelectObject(dc, old);
    // Zero sizes kept the 3 by 2 size above; here explicit sizes ask for a larger bitmap.
    HBITMAP bigger = CopyImage(copy, IMAGE_BITMAP, 6, 4, 0);
    BITMAP info{};
    GetObjectA(bigger, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(info.bmHeight, 4);
    EXPECT_EQ(CopyImage(copy, 1, 0, 0, 0), 0u);
    EXPECT_EQ(CopyImage(0x7FFFFFF0, IMAGE_BITMAP, 0, 0, 0), 0u);
    DeleteObject(copy);
    DeleteObject(bigger);
    DeleteDC(dc);
}

}  // namespace
