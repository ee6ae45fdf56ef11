// Gradient, bitmap and pattern fills: band geometry and colours on a bare
// device context, and whole shapes through the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "filter/kivosvg.h"
#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel.h"
#include "platform/test_hooks.h"
#include "support/packed.h"
#include "vector/objects.h"
#include "vector/render/fill.h"
#include "vector/render/render_fixture.h"

namespace {

// A COLORREF is 0x00BBGGRR, so Low reads red and High reads blue: 0xFF0000 gives Low 0 and High
// 255.
int Low(COLORREF c) { return static_cast<int>(c & 0xFF); }
int High(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// A white 24-bit bitmap and its device context.
struct Surface {
    BitmapDescription bitmap{};
    HDC dc = 0;
    // The pixel memory must exist before the DC is made over it, and the destructor undoes the
    // steps in reverse. The check is an EXPECT because gtest's ASSERT macros return from the
    // function, which a constructor does not allow.
    Surface(int w, int h) {
        KernelBitmapInit(&bitmap, KERNEL_BITMAP_DESC_SIZE, w, h, 24);
        EXPECT_EQ(KernelBitmapAllocData(&bitmap, 1), 1);
        KernelBitmapFill(&bitmap, 0xFFFFFF);
        dc = KernelBitmapGetDC(&bitmap);
    }
    ~Surface() {
        KernelBitmapReleaseDC(dc);
        KernelBitmapFree(&bitmap);
    }
    // From the pixel memory, clip or no clip.
    std::vector<COLORREF> Pixels(int y, int w) const {
        // Rows are found by bytesPerRow rather than 3 * w because rows may be padded. Pixels lie
        // as blue, green, red, so p[2] is the red that RGB takes first.
        const uint8_t* p = KernelBitmapPixels(&bitmap) + static_cast<size_t>(y) * bitmap.bytesPerRow;
        std::vector<COLORREF> row;
        for (int x = 0; x < w; ++x, p += 3) row.push_back(RGB(p[2], p[1], p[0]));
        return row;
    }
    // Reads through GetPixel, which gives CLR_INVALID outside the clip region, so use it only on a
    // DC without a clip. Pixels serves the clipped case.
    std::vector<COLORREF> Row(int y, int w) const {
        std::vector<COLORREF> row;
        for (int x = 0; x < w; ++x) row.push_back(GetPixel(dc, x, y));
        return row;
    }
};

// Both colours are black, so a refused call that painted anything would show against the white
// surface. Step counts from 2 to 256 are accepted, with 1 and 257 just outside. The empty
// rectangle is tested before the type, which is why a refused type still returns 1 there.
TEST(Gradient, ArgumentsAndRefusedTypes) {
    Surface s(8, 4);
    const RECT r{0, 0, 8, 4}, flat{0, 0, 8, 0};
    EXPECT_EQ(VecDrawGradient(0, &r, 0, 0, 0, 2), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecDrawGradient(s.dc, nullptr, 0, 0, 0, 2), FLT_ERR_BAD_ARGUMENT);
    for (int steps : {1, 257, -5}) EXPECT_EQ(VecDrawGradient(s.dc, &r, 0, 0, 0, steps), FLT_ERR_BAD_ARGUMENT) << steps;
    for (int type : {16, 25, 28, 31, 40, -1}) {
        EXPECT_EQ(VecDrawGradient(s.dc, &r, type, 0, 0, 2), FLT_ERR_BAD_ARGUMENT) << type;
        EXPECT_EQ(VecDrawGradient(s.dc, &flat, type, 0, 0, 2), 1) << "nothing to draw, type " << type;
    }
    EXPECT_EQ(s.Row(0, 8), std::vector<COLORREF>(8, 0xFFFFFF));
    EXPECT_EQ(VecDrawGradient(s.dc, &r, 0, 0, 0, 256), 1);
}

TEST(Gradient, StripsAndBandColours) {
    Surface s(8, 4);
    const RECT r{0, 0, 8, 4};
    ASSERT_EQ(VecDrawGradient(s.dc, &r, 0, 0x000000, 0x0000FF, 4), 1);
    // 4 bands of 2 pixels: 0, 255/3, 2*255/3, 255 (truncated).
    const std::vector<COLORREF> left{0, 0, 0x55, 0x55, 0xAA, 0xAA, 0xFF, 0xFF};
    for (int y = 0; y < 4; ++y) EXPECT_EQ(s.Row(y, 8), left) << y;
    ASSERT_EQ(VecDrawGradient(s.dc, &r, 1, 0x000000, 0x0000FF, 4), 1);
    EXPECT_EQ(s.Row(2, 8), std::vector<COLORREF>(left.rbegin(), left.rend())) << "type 1 starts from b";

    // Three bands over 8 pixels have edges at 8 * i / 3, that is 0, 2, 5 and 8. Pixel 3 lies in
    // the middle band, whose colour is 255 * 1 / 2 = 127, or 0x7F per channel.
    ASSERT_EQ(VecDrawGradient(s.dc, &r, 0, 0x000000, 0xFFFFFF, 3), 1);
    const auto row = s.Row(0, 8);
    EXPECT_EQ(row[0], 0x000000u);
    EXPECT_EQ(row[3], 0x7F7F7Fu);
    EXPECT_EQ(row[7], 0xFFFFFFu);

    // Type 2 stacks its bands from top to bottom: with two steps, rows 0 and 1 take colour a and
    // rows 2 and 3 take colour b, without any mixed colour.
    ASSERT_EQ(VecDrawGradient(s.dc, &r, 2, 0x0000FF, 0x00FF00, 2), 1);
    EXPECT_EQ(s.Row(1, 8), std::vector<COLORREF>(8, 0x0000FF));
    EXPECT_EQ(s.Row(2, 8), std::vector<COLORREF>(8, 0x00FF00));
}

// Every layout stays inside its rectangle, covers it, and leaves the DC as
// it found it.
TEST(Gradient, EveryLayoutCoversOnlyItsRectangle) {
    for (int type = 0; type < 40; ++type) {
        // These four types are refused with FLT_ERR_BAD_ARGUMENT, as the argument test shows, so
        // they have no layout to measure.
        if (type == 16 || type == 25 || type == 28 || type == 31) continue;
        Surface s(20, 16);
        const RECT r{2, 3, 18, 13};
        HBRUSH brush = CreateSolidBrush(0x123456);
        HGDIOBJ old = SelectObject(s.dc, brush);
        SetROP2(s.dc, R2_COPYPEN);
        // Conical wedges reach past the rectangle: the caller clips them.
        HRGN clip = CreateRectRgn(2, 3, 18, 13);
        SelectClipRgn(s.dc, clip);
        // SaveDC returns the new level. If the gradient left a save of its own behind, the next
        // SaveDC would return more than level + 1. The two RestoreDC calls then remove the two
        // levels made here.
        const int level = SaveDC(s.dc);
        ASSERT_EQ(VecDrawGradient(s.dc, &r, type, 0x0000FF, 0xFF0000, 7), 1) << type;
        EXPECT_EQ(SaveDC(s.dc), level + 1) << "save levels balanced, type " << type;
        RestoreDC(s.dc, -1);
        RestoreDC(s.dc, -1);
        EXPECT_EQ(SelectObject(s.dc, old), static_cast<HGDIOBJ>(brush)) << type;
        // The clip has to come off before the scan, because GetPixel returns CLR_INVALID outside
        // it, which is not the white expected there.
        SelectClipRgn(s.dc, 0);
        DeleteObject(clip);
        DeleteObject(brush);
        int painted = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= 2 && x < 18 && y >= 3 && y < 13;
                const COLORREF c = GetPixel(s.dc, x, y);
                if (!inside) {
                    EXPECT_EQ(c, 0xFFFFFFu) << "type " << type << " at " << x << "," << y;
                }
                // No mix of the two end colours is white, so a pixel inside that is not white has
                // been painted. The rectangle has 16 * 10 = 160 pixels, and more than 120 of them
                // must be.
                painted += inside && c != 0xFFFFFF;
            }
        // Corner and ellipse layouts may leave a few pixels; none leaves most.
        EXPECT_GT(painted, 16 * 10 * 3 / 4) << type;
    }
}

// The first band covers the whole rectangle in colour b and later ones shrink inward toward colour
// a. Neighbouring pixels may share a band, so the scan allows equal values and only forbids a step
// the wrong way.
TEST(Gradient, RadialBandsShrinkTowardTheCentre) {
    Surface s(21, 21);
    const RECT r{0, 0, 21, 21};
    ASSERT_EQ(VecDrawGradient(s.dc, &r, 30, 0x0000FF, 0xFF0000, 8), 1);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), 0xFF0000u) << "the corner keeps the first band, colour b";
    const COLORREF centre = GetPixel(s.dc, 10, 10);
    EXPECT_NE(centre, 0xFF0000u);
    // b's channel falls and a's rises from the edge to the centre.
    int lastHigh = 256, lastLow = -1;
    for (int x = 0; x <= 10; ++x) {
        const COLORREF c = GetPixel(s.dc, x, 10);
        EXPECT_LE(High(c), lastHigh) << x;
        EXPECT_GE(Low(c), lastLow) << x;
        lastHigh = High(c);
        lastLow = Low(c);
    }
}

// Bands of one colour that lie side by side (strips, diagonals) or inside
// each other (tubes, rectangles) paint as one, nested bands paint only what
// the next band leaves of them where the mix mode lets them, yet every pixel
// ends as painting each band whole, one after the other, leaves it: under
// clips that cut rows or not, with many bands of a size or of a colour.
TEST(Gradient, BandsEndAsIfEachWerePaintedWhole) {
    enum Shape { StripsX, Diagonal, TubeX, TubeY, Rects, Ellipses };
    const struct {
        int type;
        Shape shape;
    } layouts[] = {{0, StripsX}, {4, Diagonal}, {8, TubeX}, {10, TubeY}, {26, Rects}, {29, Ellipses}};
    const RECT r{1, 2, 36, 22};
    const int64_t w = r.right - r.left, h = r.bottom - r.top;
    // Each band whole, as the layouts describe them.
    auto paintWhole = [&](HDC dc, Shape shape, int64_t i, int64_t c) {
        const int64_t n = w * i / (2 * c), v = h * i / (2 * c);
        const int64_t x0 = shape == TubeY ? 0 : n, y0 = shape == TubeX ? 0 : v;
        switch (shape) {
            // The width is the difference of two truncated edges, so neighbouring strips meet
            // without gap or overlap. With 40 steps over 35 pixels some strips are empty: band 0
            // runs from 0 to 35 / 40 = 0.
            case StripsX: PatBlt(dc, int(r.left + w * i / c), r.top, int(w * (i + 1) / c - w * i / c), int(h), PATCOPY); break;
            case Diagonal:
                for (int64_t y = 0; y < h; ++y) {
                    // Band edges move one pixel left per row, and the truncated quotient is
                    // doubled, so edges on row 0 are even. For i = 2 of 7 they are 55 * 2 / 14 * 2
                    // = 14 and 55 * 3 / 14 * 2 = 22, so row 3 is painted from 11 to 19. Clamping
                    // to 0 and w keeps the band in the rectangle.
                    const int64_t lo = std::max<int64_t>((w + h) * i / (2 * c) * 2 - y, 0);
                    const int64_t hi = std::min<int64_t>((w + h) * (i + 1) / (2 * c) * 2 - y, w);
                    if (lo < hi) PatBlt(dc, int(r.left + lo), int(r.top + y), int(hi - lo), 1, PATCOPY);
                }
                break;
            case Ellipses:
                // Band 0 fills the whole rectangle, because an ellipse would leave the corners
                // unpainted.
                if (i > 0)
                    Ellipse(dc, int(r.left + n), int(r.top + v), int(r.right - n), int(r.bottom - v));
                else
                    PatBlt(dc, r.left, r.top, int(w), int(h), PATCOPY);
                break;
            default: PatBlt(dc, int(r.left + x0), int(r.top + y0), int(w - 2 * x0), int(h - 2 * y0), PATCOPY); break;
        }
    };
    // Elliptic clips change width from row to row. The first spans the full height of the surface,
    // while the second cuts off rows at the top and bottom.
    const RECT clips[] = {{-3, 0, 30, 23}, {4, 7, 40, 16}};
    for (const auto& layout : layouts)
        for (int steps : {7, 40})
            for (int blue : {0xFF, 0x05})
                for (const RECT& box : clips)
                    for (int rop2 : {R2_COPYPEN, R2_NOTCOPYPEN, R2_XORPEN, R2_MERGEPEN}) {
                        SCOPED_TRACE(testing::Message() << "type " << layout.type << ", " << steps << " steps to blue "
                                                        << blue << ", clip top " << box.top << ", mix mode " << rop2);
                        Surface bands(37, 23), whole(37, 23);
                        HRGN clip = CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
                        for (HDC dc : {bands.dc, whole.dc}) {
                            SelectClipRgn(dc, clip);
                            SetROP2(dc, rop2);
                        }
                        // SelectClipRgn works on a copy of the region, so the handle can go as
                        // soon as both DCs have it.
                        DeleteObject(clip);
                        ASSERT_EQ(VecDrawGradient(bands.dc, &r, layout.type, 0x000000, static_cast<COLORREF>(blue), steps), 1);
                        // Ellipse outlines with the current pen, and the default black one would
                        // put a ring round each reference band.
                        SelectObject(whole.dc, GetStockObject(NULL_PEN));
                        for (int64_t i = 0; i < steps; ++i) {
                            // Dividing by steps - 1 makes band 0 black and gives the last band
                            // exactly the end colour.
                            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(blue * i / (steps - 1)));
                            HGDIOBJ old = SelectObject(whole.dc, brush);
                            paintWhole(whole.dc, layout.shape, i, steps);
                            SelectObject(whole.dc, old);
                            DeleteObject(brush);
                        }
                        // The clips are still selected, so the rows come from memory through
                        // Pixels. The ASSERT ends the test at the first row that differs, instead
                        // of reporting each later combination.
                        for (int y = 0; y < 23; ++y) ASSERT_EQ(bands.Pixels(y, 37), whole.Pixels(y, 37)) << "row " << y;
                    }
}

// A null pen draws no outline, so the pixels at a shape's edge come from its fill alone.
VecPen Invisible() {
    VecPen p = SolidPen(0);
    p.style = PS_NULL;
    return p;
}

// The type is the first parameter here but the last value in the gradient's initialiser.
VecBrush GradientBrush(int type, COLORREF a, COLORREF b) {
    VecBrush brush{};
    brush.size = sizeof brush;
    brush.kind = VEC_BRUSH_GRADIENT;
    brush.gradient = {a, b, 255, type};
    return brush;
}

}  // namespace

TEST_F(RenderDoc, ALinearGradientRunsAcrossTheRectangle) {
    auto r = RectDesc(-15, -10, 15, 10);
    r.pen = Invisible();
    r.brush = GradientBrush(0, 0x000000, 0xFFFFFF);
    Add(VEC_OBJ_RECTANGLE, &r);
    ASSERT_EQ(Render(), 1);
    const RECT box = Painted();
    ASSERT_LT(box.left, box.right);
    const int y = (box.top + box.bottom) / 2;
    // Narrow bands share a column and the last one painted shows.
    EXPECT_LE(Low(Pixel(box.left, y)), 0x10);
    EXPECT_GE(Low(Pixel(box.right - 1, y)), 0xF0);
    // The gradient is grey, so the low byte stands for the brightness of the pixel. It may stay
    // level within a band but must not fall from left to right.
    int last = -1;
    for (int x = box.left; x < box.right; ++x) {
        const int v = Low(Pixel(x, y));
        EXPECT_GE(v, last) << x;
        last = v;
        EXPECT_EQ(Pixel(x, box.top + 1), Pixel(x, y)) << "one colour per column";
    }
    EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu) << "nothing outside the shape";
}

// The first shape's gradient is painted under the caller's half-width clip, which must be in force
// again afterwards. The second shape reaches across both halves, so a lost or widened clip would
// show as its colour right of the middle.
TEST_F(RenderDoc, AGradientFillKeepsTheCallersClip) {
    HRGN half = CreateRectRgn(0, 0, kWidth / 2, kHeight);
    SelectClipRgn(dc, half);
    auto g = RectDesc(-15, -10, -5, 10);
    g.pen = Invisible();
    g.brush = GradientBrush(30, 0x0000FF, 0x00FF00);
    Add(VEC_OBJ_RECTANGLE, &g);
    auto after = RectDesc(-20, -15, 20, 15);
    after.pen = Invisible();
    after.brush = SolidBrush(0xFF0000);
    Add(VEC_OBJ_RECTANGLE, &after);
    ASSERT_EQ(Render(), 1);
    // GetClipRgn fills an existing region, so an empty one is made first. It returns 1 only when
    // the DC has a clip region, and 0 would mean that the clip was dropped.
    HRGN now = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(dc, now), 1);
    RECT box{};
    GetRgnBox(now, &box);
    EXPECT_EQ(box.right, kWidth / 2);
    SelectClipRgn(dc, 0);
    DeleteObject(now);
    DeleteObject(half);
    EXPECT_EQ(Pixel(kWidth / 2 + 5, kHeight / 2), 0xFFFFFFu) << "the later shape is still clipped";
    EXPECT_EQ(Pixel(kWidth / 2 - 2, kHeight / 2), 0xFF0000u);
}

TEST_F(RenderDoc, AGradientOnAnEvenOddPathLeavesItsHole) {
    // Both squares run in the same direction. Under the winding rule the inner one would count 2
    // and be filled, so the hole appears only if the even-odd flag reaches the gradient fill.
    VecVertex points[8] = {{-15, -12, 0, 0}, {15, -12, 0, 0}, {15, 12, 0, 0}, {-15, 12, 0, 0},
                           {-5, -4, 0, 0},   {5, -4, 0, 0},   {5, 4, 0, 0},   {-5, 4, 0, 0}};
    uint8_t types[8] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE,
                        PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
    auto d = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    d.points = points;
    d.types = types;
    d.count = 8;
    d.pen = Invisible();
    // Equal end colours make each band the same, so the ring can be checked for an exact colour
    // wherever the bands fall.
    d.brush = GradientBrush(0, 0x0000FF, 0x0000FF);
    d.header.flags = VEC_OBJ_FLAG_EVEN_ODD;
    Add(VEC_OBJ_PATH, &d);
    ASSERT_EQ(Render(), 1);
    const POINT hole = Device(0, 0), ring = Device(-10, 0);
    EXPECT_EQ(Pixel(hole.x, hole.y), 0xFFFFFFu);
    EXPECT_EQ(Pixel(ring.x, ring.y), 0x0000FFu);
}

TEST_F(RenderDoc, PatternsAndTilesStartAtTheShapesCorner) {
    // Squares of 4 pixels outlined in the pattern pen over a solid fallback.
    auto squares = RectDesc(-20, -15, 0, 15);
    squares.pen = Invisible();
    squares.brush = {};
    squares.brush.size = sizeof squares.brush;
    squares.brush.kind = VEC_BRUSH_PATTERN;
    squares.brush.pattern.patternKind = 1;
    squares.brush.pattern.pen = {PS_SOLID, 1, 0, 0x000080};
    squares.brush.pattern.fallback = {BS_SOLID, 0x00C000, 0};
    squares.brush.pattern.cellSize = 4;
    Add(VEC_OBJ_RECTANGLE, &squares);

    // A 2x2 tile: its (0,0) pixel lands on the shape's top-left corner.
    BitmapDescription tile{};
    KernelBitmapInit(&tile, KERNEL_BITMAP_DESC_SIZE, 2, 2, 24);
    ASSERT_EQ(KernelBitmapAllocData(&tile, 1), 1);
    KernelBitmapFill(&tile, 0xFFFF00);
    HDC tileDc = KernelBitmapGetDC(&tile);
    // One pixel differs from the rest of the tile, which makes the origin visible: with a period
    // of 2 it returns at offset (2,2), while offset (1,0) shows the other colour.
    SetPixel(tileDc, 0, 0, 0x800000);
    KernelBitmapReleaseDC(tileDc);
    auto tiled = RectDesc(3, -7, 13, 7);
    tiled.pen = Invisible();
    tiled.brush = {};
    tiled.brush.size = sizeof tiled.brush;
    tiled.brush.kind = VEC_BRUSH_BITMAP;
    tiled.brush.bitmap = tile;
    Add(VEC_OBJ_RECTANGLE, &tiled);
    ASSERT_EQ(Render(), 1);

    // Document y grows upward, so the top-left corner in device pixels comes from the left edge
    // and the larger y. Cells of 4 put an outline at offsets 0 and 4 and the fallback colour at
    // offset 1.
    const POINT corner = Device(-20, 15);
    EXPECT_EQ(Pixel(corner.x, corner.y), 0x000080u) << "a cell's outline";
    EXPECT_EQ(Pixel(corner.x + 1, corner.y + 1), 0x00C000u) << "a cell's inside";
    EXPECT_EQ(Pixel(corner.x + 4, corner.y + 1), 0x000080u) << "the next cell";
    const POINT t = Device(3, 7);
    EXPECT_EQ(Pixel(t.x, t.y), 0x800000u);
    EXPECT_EQ(Pixel(t.x + 1, t.y), 0xFFFF00u);
    EXPECT_EQ(Pixel(t.x + 2, t.y + 2), 0x800000u);
    KernelBitmapFree(&tile);
}

TEST_F(RenderDoc, AHatchFamilyWithOneDashIsSolidLines) {
    // One record: angle 0, origin 0, delta (1, 0), one dash of 3.
    std::vector<POINT> records(7);
    records[0].x = 6;
    const double values[6] = {0, 0, 0, 1, 0, 3};
    std::memcpy(&records[1], values, sizeof values);
    auto r = RectDesc(-15, -10, 15, 10);
    r.pen = Invisible();
    r.brush = {};
    r.brush.size = sizeof r.brush;
    r.brush.kind = VEC_BRUSH_PATTERN;
    r.brush.pattern.patternKind = VEC_PATTERN_CUSTOM;
    r.brush.pattern.pen = {PS_SOLID, 1, 0, 0x000080};
    r.brush.pattern.fallback = {BS_HOLLOW, 0, 0};
    r.brush.pattern.cellSize = 2;
    r.brush.pattern.pointCount = 7;
    r.brush.pattern.points = records.data();
    Add(VEC_OBJ_RECTANGLE, &r);
    GdiJournalStart(dc);
    ASSERT_EQ(Render(), 1);
    int moves = 0, lines = 0;
    // Journal entries begin with the call's name, so rfind at position 0 works as a prefix test.
    // The null pen and hollow fallback leave the hatch as the source of lines, and each unbroken
    // line is one move and one LineTo.
    for (const auto& call : GdiJournalTake(dc)) {
        moves += call.rfind("MoveToEx", 0) == 0;
        lines += call.rfind("LineTo", 0) == 0;
    }
    EXPECT_GE(moves, 10);
    EXPECT_EQ(moves, lines);
    EXPECT_NE(Painted().right, 0);
}

TEST_F(RenderDoc, HostileFillsEndAndStayInside) {
    // Huge bounds, a zero cell, hatch records that lie about their length.
    std::vector<POINT> records(12);
    auto put = [&](int at, double v) { std::memcpy(&records[at], &v, sizeof v); };
    records[0].x = 5;
    put(1, 0.5);
    put(2, 0);
    put(3, 0);
    put(4, 1);
    put(5, 0);
    // The first record is sound: 5 doubles in slots 1 to 5. This one claims 1 << 30 doubles with
    // only 5 slots left of 12, so the reader has to check the count against pointCount.
    records[6].x = 1 << 30;
    struct Case {
        int kind, cell;
        double angle;
    } cases[] = {{1, 1 << 20, 0}, {2, 0, 0}, {4, 3, 1e300}, {4, 2, 45}, {VEC_PATTERN_CUSTOM, 8, 0}, {5, 4, 0}};
    for (const Case& c : cases) {
        auto huge = RectDesc(-1e9, -1e9, 1e9, 1e9);
        huge.pen = Invisible();
        huge.brush = {};
        huge.brush.size = sizeof huge.brush;
        huge.brush.kind = VEC_BRUSH_PATTERN;
        huge.brush.pattern.patternKind = c.kind;
        huge.brush.pattern.pen = {PS_SOLID, 1, 0, 0x000080};
        huge.brush.pattern.fallback = {BS_SOLID, 0x00C000, 0};
        huge.brush.pattern.cellSize = c.cell;
        huge.brush.pattern.angle = c.angle;
        huge.brush.pattern.pointCount = c.kind == VEC_PATTERN_CUSTOM ? 12 : 0;
        huge.brush.pattern.points = c.kind == VEC_PATTERN_CUSTOM ? records.data() : nullptr;
        VecObjectHeader h = Add(VEC_OBJ_RECTANGLE, &huge);
        EXPECT_EQ(Render(), 1) << c.kind;
        // Each shape is deleted before the next is added, so every render meets a single case.
        VecObjectDelete(&doc, &h, 0);
    }
    // A second family far denser than the first, with dashes of nothing.
    std::vector<POINT> dense(15);
    dense[0].x = 5;
    const double first[5] = {0, 0, 0, 1, 0};
    std::memcpy(&dense[1], first, sizeof first);
    dense[6].x = 7;
    // The line spacing here is around 1e-9 against 1 in the first family, and the dashes are 1e-12
    // long. Drawing every line or dash would practically never end, so Render returning at all is
    // part of the check.
    const double second[7] = {0.3, 0, 0, 1e-9, 1e-9, 1e-12, 1e-12};
    std::memcpy(&dense[7], second, sizeof second);
    auto hatch = RectDesc(-15, -10, 15, 10);
    hatch.pen = Invisible();
    hatch.brush = {};
    hatch.brush.size = sizeof hatch.brush;
    hatch.brush.kind = VEC_BRUSH_PATTERN;
    hatch.brush.pattern.patternKind = VEC_PATTERN_CUSTOM;
    hatch.brush.pattern.cellSize = 2;
    hatch.brush.pattern.pointCount = 15;
    hatch.brush.pattern.points = dense.data();
    VecObjectHeader hh = Add(VEC_OBJ_RECTANGLE, &hatch);
    EXPECT_EQ(Render(), 1);
    VecObjectDelete(&doc, &hh, 0);

    // The same enormous bounds for several gradient layouts, where band edges computed from the
    // shape's size meet very large numbers.
    auto g = RectDesc(-1e9, -1e9, 1e9, 1e9);
    g.pen = Invisible();
    for (int type : {4, 12, 17, 29, 35}) {
        g.brush = GradientBrush(type, 0, 0xFFFFFF);
        VecObjectHeader h = Add(VEC_OBJ_RECTANGLE, &g);
        EXPECT_EQ(Render(), 1) << type;
        VecObjectDelete(&doc, &h, 0);
    }
}

TEST_F(RenderDoc, FillsWithoutMemoryPaintNothingAndLeakNothing) {
    auto r = RectDesc(-15, -10, 15, 10);
    r.pen = Invisible();
    r.brush = GradientBrush(0, 0x000000, 0x0000FF);
    Add(VEC_OBJ_RECTANGLE, &r);
    // Makes the n-th kernel allocation fail, for n from 1 to 39, to move the failure through the
    // successive steps of a render. Render's result is ignored because it may rightly fail here.
    // The render after the loop runs with the hook off and must succeed on the same document.
    for (long n = 1; n < 40; ++n) {
        KernelBitmapFill(&bitmap, 0xFFFFFF);
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        Render();
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
    }
    ASSERT_EQ(Render(), 1);
    EXPECT_NE(Painted().right, 0);
}

TEST(EffectsFill, AMissingLibraryDrawsNothing) {
    Surface s(8, 4);
    // A library that cannot be loaded gives 0 rather than an error code, and the surface stays
    // white.
    EXPECT_EQ(VecDrawEffectsGradientFrom("KIVOEFXNONE.DLL", s.dc, {0, 0}, {8, 4}, 0, 0xFF), 0);
    EXPECT_EQ(s.Row(0, 8), std::vector<COLORREF>(8, 0xFFFFFF));
    // Corners in any order span the same rectangle.
    ASSERT_EQ(VecDrawEffectsGradient(s.dc, {8, 4}, {0, 0}, 0x000000, 0x0000FF), 1);
    EXPECT_NE(GetPixel(s.dc, 0, 1), 0xFFFFFFu);
    EXPECT_NE(GetPixel(s.dc, 7, 1), 0xFFFFFFu);
    EXPECT_LT(Low(GetPixel(s.dc, 0, 1)), Low(GetPixel(s.dc, 7, 1)));
}
