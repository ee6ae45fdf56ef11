// Mix modes on pens and brushes, hatch and pattern brushes, and the calls
// that ignore the mix mode.
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/user32_draw.h"

using namespace gditest;

namespace {

// Checks how the mode set by SetROP2 merges pen and brush colours with the pixels already there,
// which calls disregard it, and how hatch and pattern brushes line up with the bitmap. Expected
// works out each mode in plain bitwise arithmetic, and the mode tests draw on a Canvas and compare
// pixels read straight from its memory with that answer. Hatches are judged by the neighbours of
// each inked pixel, pattern tiles by the coordinate modulo the tile size. The last test covers
// brush creation and what GetObjectA reads back.
constexpr COLORREF kPen = RGB(0x0F, 0xCC, 0x33);
// In each channel the two colours hold all four pairings of pen bit and destination bit, so no two
// of the sixteen modes give the same result. In red, 0x0F over 0x5A gives 0x0A for R2_MASKPEN,
// 0x5F for R2_MERGEPEN and 0x55 for R2_XORPEN.
constexpr COLORREF kDest = RGB(0x5A, 0x3C, 0xA5);

// Works on the whole COLORREF at once, since a bitwise mode treats the three channels alike. A
// mode outside the switch gives 0, the same as R2_BLACK.
COLORREF Expected(int mode, uint32_t p = kPen, uint32_t d = kDest) {
    uint32_t r = 0;
    switch (mode) {
        case R2_BLACK: r = 0; break;
        case R2_NOTMERGEPEN: r = ~(p | d); break;
        case R2_MASKNOTPEN: r = ~p & d; break;
        case R2_NOTCOPYPEN: r = ~p; break;
        case R2_MASKPENNOT: r = p & ~d; break;
        case R2_NOT: r = ~d; break;
        case R2_XORPEN: r = p ^ d; break;
        case R2_NOTMASKPEN: r = ~(p & d); break;
        case R2_MASKPEN: r = p & d; break;
        case R2_NOTXORPEN: r = ~(p ^ d); break;
        case R2_NOP: r = d; break;
        case R2_MERGENOTPEN: r = ~p | d; break;
        case R2_COPYPEN: r = p; break;
        case R2_MERGEPENNOT: r = p | ~d; break;
        case R2_MERGEPEN: r = p | d; break;
        case R2_WHITE: r = 0xFFFFFF; break;
    }
    // The complements also set the unused top byte: ~kDest is 0xFF5AC3A5, while a pixel read back
    // by At has zero there.
    return r & 0xFFFFFF;
}

TEST(GdiMixModes, EveryModeAppliesToPensAndBrushes) {
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        SCOPED_TRACE(mode);
        Canvas canvas(8, 8);
        canvas.Clear(kDest);
        // SetROP2 returns the mode it replaces. The canvas is new in each round, so that is the
        // default and not the previous round's mode.
        EXPECT_EQ(SetROP2(canvas.dc(), mode), R2_COPYPEN);
        HPEN pen = CreatePen(PS_SOLID, 1, kPen);
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        MoveToEx(canvas.dc(), 0, 0, nullptr);
        // LineTo leaves out its end point, so this covers x 0 to 2 and the probe at x 1 lies
        // inside the line.
        LineTo(canvas.dc(), 3, 0);
        EXPECT_EQ(canvas.At(1, 0), Expected(mode));
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
        {
            // The scope puts the old brush and pen back before the canvas and its DC go. With the
            // null pen the rectangle has no outline, so (2, 4) shows the brush alone.
            SolidFill fill(canvas.dc(), kPen);
            Rectangle(canvas.dc(), 0, 2, 5, 7);
        }
        EXPECT_EQ(canvas.At(2, 4), Expected(mode));
        EXPECT_EQ(canvas.At(6, 4), kDest);
    }
}

// Spans of every length under every mode, over pixels that all differ:
// each pixel gets the mode's answer for its own destination.
TEST(GdiMixModes, EveryModeAppliesToEachPixelOfLongSpans) {
    constexpr int kWidth = 300;
    // Left edge and excluded right edge of the span in each row: 300, 17, 1, 16, 97 and 193 pixels
    // long, from six different start columns.
    const int spans[][2] = {{0, kWidth}, {3, 20}, {5, 6}, {1, 17}, {2, 99}, {7, 200}};
    constexpr int kRows = sizeof spans / sizeof spans[0];
    // Red moves by 37 per column and wraps at 256, so a mode applied to a neighbour's destination
    // gives a wrong answer here.
    auto dest = [](int x, int y) { return RGB(x * 37 + y, x * 11 + 5 * y, x * 3 + 101 * y) & 0xFFFFFF; };
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        SCOPED_TRACE(mode);
        Canvas canvas(kWidth, kRows);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x) SetPixel(canvas.dc(), x, y, dest(x, y));
        SetROP2(canvas.dc(), mode);
        {
            SolidFill fill(canvas.dc(), kPen);
            for (int y = 0; y < kRows; ++y) {
                // The null pen adds no outline, so corners at y and y + 1 fill row y alone, from
                // the left edge up to but not including the right one. {5, 6} is a single pixel.
                const POINT box[] = {{spans[y][0], y}, {spans[y][1], y}, {spans[y][1], y + 1}, {spans[y][0], y + 1}};
                Polygon(canvas.dc(), box, 4);
            }
        }
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= spans[y][0] && x < spans[y][1];
                ASSERT_EQ(canvas.At(x, y), inside ? Expected(mode, kPen, dest(x, y)) : dest(x, y)) << x << "," << y;
            }
    }
}

TEST(GdiMixModes, BlitsFillRectAndSetPixelIgnoreTheMixMode) {
    Canvas canvas(8, 8);
    canvas.Clear(kDest);
    // XOR would turn kPen over kDest into RGB(0x55, 0xF0, 0x96), so finding plain kPen below
    // proves the mode was not applied.
    SetROP2(canvas.dc(), R2_XORPEN);
    SolidFill fill(canvas.dc(), kPen);
    PatBlt(canvas.dc(), 0, 0, 2, 2, PATCOPY);
    // Covers columns 2 and 3 of rows 0 and 1; the probe at (3, 1) is its last pixel.
    RECT r{2, 0, 4, 2};
    HBRUSH brush = CreateSolidBrush(kPen);
    FillRect(canvas.dc(), &r, brush);
    DeleteObject(brush);
    SetPixel(canvas.dc(), 5, 0, kPen);
    EXPECT_EQ(canvas.At(0, 0), kPen);
    EXPECT_EQ(canvas.At(3, 1), kPen);
    EXPECT_EQ(canvas.At(5, 0), kPen);
}

TEST(GdiMixModes, OutOfRangeModesAreRefused) {
    Canvas canvas(4, 4);
    // Valid modes run from 1 to 16. A refused value returns 0, which is no mode, and leaves the
    // current one in place.
    EXPECT_EQ(SetROP2(canvas.dc(), 0), 0);
    EXPECT_EQ(SetROP2(canvas.dc(), 17), 0);
    EXPECT_EQ(GetROP2(canvas.dc()), R2_COPYPEN);
}

// Hatches by their shape over a 16x16 area: which cells of each 8x8 tile
// are set, checked by geometry rather than by a copy of the table.
TEST(GdiHatches, SixHatchesAlignedToTheOriginWithTransparentGaps) {
    struct HatchCase {
        int hatch;
        // Inked cells in one tile. The cross has 8 + 8 - 1 = 15 because its lines share a cell;
        // two diagonals of an 8x8 tile share none, hence 16.
        int perTile;
        std::function<bool(int, int, const Canvas&)> shape;  // holds for every set pixel
    };
    // Neighbours wrap round at 16, which is two whole tiles, so pixels on the edge need no special
    // case.
    auto ink = [](const Canvas& c, int x, int y) { return c.At(x % 16, y % 16) == kBlack; };
    auto rowOnly = [ink](int x, int y, const Canvas& c) { return ink(c, x + 1, y) && !ink(c, x, y + 1); };
    auto colOnly = [ink](int x, int y, const Canvas& c) { return ink(c, x, y + 1) && !ink(c, x + 1, y); };
    // Adding 15 steps back by one modulo 16 without a negative coordinate: y 0 looks at row 15.
    auto down = [ink](int x, int y, const Canvas& c) { return ink(c, x + 1, y + 1) && !ink(c, x + 1, y + 15); };
    auto up = [ink](int x, int y, const Canvas& c) { return ink(c, x + 1, y + 15) && !ink(c, x + 1, y + 1); };
    // The crosses run in two directions at once, so no single neighbour rule fits; the count and
    // the tiling still apply.
    auto any = [](int, int, const Canvas&) { return true; };
    const std::vector<HatchCase> cases = {
        {HS_HORIZONTAL, 8, rowOnly}, {HS_VERTICAL, 8, colOnly}, {HS_FDIAGONAL, 8, down},
        {HS_BDIAGONAL, 8, up},       {HS_CROSS, 15, any},       {HS_DIAGCROSS, 16, any},
    };
    for (const HatchCase& c : cases) {
        SCOPED_TRACE(c.hatch);
        Canvas canvas(16, 16);
        canvas.Clear(RGB(200, 200, 200));
        SetBkMode(canvas.dc(), TRANSPARENT);
        HBRUSH brush = CreateHatchBrush(c.hatch, kBlack);
        HGDIOBJ old = SelectObject(canvas.dc(), brush);
        PatBlt(canvas.dc(), 0, 0, 16, 16, PATCOPY);
        int perTile = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const COLORREF px = canvas.At(x, y);
                ASSERT_TRUE(px == kBlack || px == RGB(200, 200, 200)) << "gaps stay untouched";
                if (px != kBlack) continue;
                ASSERT_EQ(canvas.At(x & 7, y & 7), kBlack) << "tiles repeat every 8 pixels";
                EXPECT_TRUE(c.shape(x, y, canvas)) << x << "," << y;
                // Counts the first tile only, since the check above ties the others to it.
                perTile += x < 8 && y < 8;
            }
        EXPECT_EQ(perTile, c.perTile);
        // A fill that starts elsewhere keeps the same grid.
        Canvas offset(16, 16);
        offset.Clear(RGB(200, 200, 200));
        SetBkMode(offset.dc(), TRANSPARENT);
        SelectObject(offset.dc(), brush);
        SelectObject(offset.dc(), GetStockObject(NULL_PEN));
        // The null pen trims the right and bottom edge by one, so 17 reaches through pixel 15.
        // Neither 3 nor 5 is a multiple of 8, so a grid that started at the shape would be
        // shifted.
        Rectangle(offset.dc(), 3, 5, 17, 17);
        for (int y = 5; y < 16; ++y)
            for (int x = 3; x < 16; ++x) ASSERT_EQ(offset.At(x, y), canvas.At(x, y));
        // The brush is selected in both DCs and must leave both before DeleteObject can free it.
        SelectObject(offset.dc(), GetStockObject(WHITE_BRUSH));
        SelectObject(canvas.dc(), old);
        DeleteObject(brush);
    }
}

TEST(GdiHatches, OpaqueModeFillsTheGapsWithTheBackgroundColour) {
    Canvas canvas(8, 8);
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc(), brush);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    // With the null pen, 9 covers exactly the 8x8 tile: 15 cells of ink and 64 - 15 = 49 of
    // background.
    Rectangle(canvas.dc(), 0, 0, 9, 9);
    int red = 0, blue = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) (canvas.At(x, y) == RGB(255, 0, 0) ? red : blue) += 1;
    EXPECT_EQ(red, 15);
    EXPECT_EQ(blue, 49);
    SelectObject(canvas.dc(), old);
    DeleteObject(brush);
}

TEST(GdiBrushes, PatternBrushTilesItsBitmapFromTheOrigin) {
    HDC memory = CreateCompatibleDC(0);
    // The sides differ, so swapped axes would show in the result.
    HBITMAP tile = CreateCompatibleBitmap(memory, 2, 3);
    HGDIOBJ oldBitmap = SelectObject(memory, tile);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) SetPixel(memory, x, y, RGB(x * 100, y * 50, 7));
    SelectObject(memory, oldBitmap);
    HBRUSH brush = CreatePatternBrush(tile);
    ASSERT_NE(brush, 0u);
    DeleteObject(tile);  // the brush keeps its own copy
    Canvas canvas(8, 8);
    HGDIOBJ old = SelectObject(canvas.dc(), brush);
    // Starting at (1, 1) tells the two origins apart: that pixel must be tile cell (1, 1),
    // RGB(100, 50, 7), and not cell (0, 0).
    PatBlt(canvas.dc(), 1, 1, 6, 6, PATCOPY);
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x) ASSERT_EQ(canvas.At(x, y), RGB((x % 2) * 100, (y % 3) * 50, 7));
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    SelectObject(canvas.dc(), old);
    DeleteObject(brush);
    DeleteDC(memory);
}

TEST(GdiBrushes, CreationRefusesUnknownStylesAndHatches) {
    LOGBRUSH bad{9, 0, 0};
    EXPECT_EQ(CreateBrushIndirect(&bad), 0u);
    // Hatch numbers run from 0 to 5, so 6 is the first one past the end.
    LOGBRUSH badHatch{BS_HATCHED, 0, 6};
    EXPECT_EQ(CreateBrushIndirect(&badHatch), 0u);
    // A hollow brush is the shared stock object, so there is nothing to delete afterwards.
    LOGBRUSH hollow{BS_HOLLOW, 0, 0};
    EXPECT_EQ(CreateBrushIndirect(&hollow), GetStockObject(NULL_BRUSH));
    // For BS_PATTERN the last field is a bitmap handle, and this one names no bitmap.
    LOGBRUSH stalePattern{BS_PATTERN, 0, 0x7FFFFFF0};
    EXPECT_EQ(CreateBrushIndirect(&stalePattern), 0u);
    HBRUSH solid = CreateSolidBrush(RGB(1, 2, 3));
    LOGBRUSH back{};
    // The return value is the number of bytes written: style, colour and hatch at 4 each.
    EXPECT_EQ(GetObjectA(solid, sizeof back, &back), 12);
    EXPECT_EQ(back.lbStyle, BS_SOLID);
    EXPECT_EQ(back.lbColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(solid), OBJ_BRUSH);
    DeleteObject(solid);
}

}  // namespace
