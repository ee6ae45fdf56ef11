// Extreme coordinates and sizes through every drawing call: nothing may be
// written outside the clip, and nothing may crash, hang or overflow.
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/user32_draw.h"

using namespace gditest;

namespace {

// Sends hundreds of drawing calls, with coordinates from a table running from INT_MIN to INT_MAX,
// at a small clipped canvas and then checks the pixels outside the clip. Picker mixes table values
// with small ones near the canvas, so one shape can have both kinds of corner. The other two tests
// use fixed extremes: rectangle and region helpers with known results, and one-pixel lines whose
// deltas do not fit in 32 bits.
constexpr int kValues[] = {INT_MIN, -1000000000, -70000, -100, -1, 0, 1, 5, 16, 31, 32, 33, 100, 70000, 1000000000, INT_MAX};

// A linear congruential generator with a fixed seed, so each run draws the same shapes and a
// failing round can be repeated.
class Picker {
public:
    int Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator have short periods, so only the top 31 bits are used.
        const unsigned r = static_cast<unsigned>(state_ >> 33);
        // About one draw in three takes a table entry, the others a value from -4 to 35, just
        // around the 32-pixel canvas. With r = 10 the remainder is 1, so the result is 10 / 3 - 4
        // = -1.
        return r % 3 == 0 ? kValues[(r / 3) % std::size(kValues)] : static_cast<int>((r / 3) % 40) - 4;
    }

private:
    uint64_t state_ = 12345;
};

TEST(GdiHostileInput, ExtremeCoordinatesStayInsideTheClip) {
    Canvas canvas(32, 32);
    const COLORREF grey = RGB(90, 90, 90);
    canvas.Clear(grey);
    HRGN clip = CreateRectRgn(4, 4, 28, 28);
    SelectClipRgn(canvas.dc(), clip);
    LOGBRUSH solid{BS_SOLID, RGB(200, 0, 0), 0};
    HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_JOIN_MITER, 7, &solid, 0, nullptr);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 200, 0));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 200));
    SetBkColor(canvas.dc(), RGB(0, 0, 0));  // gaps drawn too, so every call writes
    Picker pick;
    // 13 and 16 share no factor, so the first 208 rounds already pair each drawing call with each
    // raster operation. Return values are not checked: a call may refuse its input, but it may not
    // write outside the clip.
    for (int round = 0; round < 300; ++round) {
        HDC dc = canvas.dc();
        SelectObject(dc, round % 2 ? wide : dotted);
        SelectObject(dc, round % 3 ? hatch : GetStockObject(BLACK_BRUSH));
        // Raster operation codes run from 1 to 16, hence the added one.
        SetROP2(dc, 1 + round % 16);
        std::vector<POINT> points(5);
        for (POINT& p : points) p = POINT{pick.Next(), pick.Next()};
        const int a = pick.Next(), b = pick.Next(), c = pick.Next(), d = pick.Next();
        switch (round % 13) {
            case 0: MoveToEx(dc, a, b, nullptr), LineTo(dc, c, d); break;
            case 1: Polyline(dc, points.data(), 5); break;
            case 2: Polygon(dc, points.data(), 5); break;
            case 3: Rectangle(dc, a, b, c, d); break;
            case 4: Ellipse(dc, a, b, c, d); break;
            case 5: Pie(dc, a, b, c, d, points[0].x, points[0].y, points[1].x, points[1].y); break;
            case 6: PolyBezier(dc, points.data(), 4); break;
            case 7: PatBlt(dc, a, b, c, d, PATINVERT); break;
            case 8: BitBlt(dc, a, b, c, d, dc, points[0].x, points[0].y, SRCINVERT); break;
            case 9: {
                RECT r{a, b, c, d};
                FillRect(dc, &r, hatch);
                break;
            }
            case 10: SetPixel(dc, a, b, RGB(1, 2, 3)); break;
            case 11: {
                BeginPath(dc);
                Polygon(dc, points.data(), 5);
                Arc(dc, a, b, c, d, 0, 0, 1, 1);
                EndPath(dc);
                StrokeAndFillPath(dc);
                break;
            }
            case 12: {
                HRGN r = CreatePolygonRgn(points.data(), 5, WINDING);
                FillRgn(dc, r, hatch);
                DeleteObject(r);
                break;
            }
        }
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The clip is half open: 4 is the first column and row inside it, 28 the first past
            // it.
            if (x < 4 || x >= 28 || y < 4 || y >= 28) {
                ASSERT_EQ(canvas.At(x, y), grey) << x << "," << y;
            }
        }
    // The stock objects push out the test's pen and brush, because an object still selected into a
    // DC cannot be deleted.
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(wide);
    DeleteObject(dotted);
    DeleteObject(hatch);
    DeleteObject(clip);
}

TEST(GdiHostileInput, RectangleHelpersAndRegionsTakeExtremeValues) {
    // The width of this rectangle, INT_MAX - INT_MIN, does not fit in an int.
    RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, out{};
    EXPECT_TRUE(IntersectRect(&out, &r, &r));
    HRGN huge = CreateRectRgnIndirect(&r);
    HRGN small = CreateRectRgn(0, 0, 2, 2);
    // CombineRgn needs an existing region as its destination, so an empty one is made first.
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    // Cutting a 2 by 2 corner out of the plane leaves a region with a hole: (1, 1) is in the hole
    // and (5, 1) is beside it.
    EXPECT_EQ(CombineRgn(both, huge, small, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(both, 1, 1));
    EXPECT_TRUE(PtInRegion(both, 5, 1));
    // The right edge is already at INT_MAX, so the move cannot be represented and must be refused
    // rather than wrap round.
    EXPECT_EQ(OffsetRgn(huge, INT_MAX, 0), RGN_ERROR);
    const POINT far[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
    HRGN triangle = CreatePolygonRgn(far, 3, ALTERNATE);
    ASSERT_NE(triangle, 0u);
    // At y = 0 the slanted sides are near x = -2^30 and 2^30, so the origin is well inside.
    EXPECT_TRUE(PtInRegion(triangle, 0, 0));
    for (HRGN h : {huge, small, both, triangle}) DeleteObject(h);
}

// A cosmetic line across the whole coordinate range still steps exactly.
TEST(GdiHostileInput, CosmeticLinesSpanningTheWholeRange) {
    Canvas canvas(10, 10);
    MoveToEx(canvas.dc(), INT_MIN, INT_MIN, nullptr);
    LineTo(canvas.dc(), INT_MAX, INT_MAX);
    EXPECT_EQ(canvas.Mask(), canvas.MaskOf([](int x, int y) { return x == y; }));
    canvas.Clear();
    // The deltas are -(2^32 - 1) and 2^32 - 8. No pixels are compared here; the call only has to
    // return.
    MoveToEx(canvas.dc(), INT_MAX, INT_MIN + 7, nullptr);
    LineTo(canvas.dc(), INT_MIN, INT_MAX);  // steep and backwards: must not overflow
    SUCCEED();
}

}  // namespace
