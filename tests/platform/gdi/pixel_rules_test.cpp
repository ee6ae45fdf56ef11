// GDI's pixel rules: filled shapes take the pixels whose centres are inside
// and leave out their right and bottom edges; one-pixel lines leave out
// their last pixel; a polygon region holds exactly the pixels of its fill.
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/user32_draw.h"

using namespace gditest;

namespace {

// One way of filling and the box it must cover. The expected box is half-open: right and bottom
// name the first column and row left unpainted.
struct FillCase {
    const char* name;
    std::function<void(HDC)> draw;
    RECT expected;
};

TEST(GdiPixelRules, AxisAlignedFillsCoverExactlyTheirHalfOpenBox) {
    // The same corners go through each call. {2,3,8,9} stands for columns 2 to 7 and rows 3 to 8,
    // 36 pixels; Rectangle drawn directly with the null pen loses one more column and row and
    // covers 25.
    const std::vector<FillCase> cases = {
        {"Rectangle with the null pen shrinks by one", [](HDC dc) { Rectangle(dc, 2, 3, 8, 9); }, {2, 3, 7, 8}},
        {"Polygon", [](HDC dc) {
             POINT p[] = {{2, 3}, {8, 3}, {8, 9}, {2, 9}};
             Polygon(dc, p, 4);
         }, {2, 3, 8, 9}},
        {"PatBlt", [](HDC dc) { PatBlt(dc, 2, 3, 6, 6, PATCOPY); }, {2, 3, 8, 9}},
        {"PatBlt with a negative size", [](HDC dc) { PatBlt(dc, 8, 9, -6, -6, PATCOPY); }, {2, 3, 8, 9}},
        {"FillRect", [](HDC dc) {
             RECT r{2, 3, 8, 9};
             // FillRect paints with the brush it is given and not the one in the DC. It does not
             // leave that brush selected, so the brush can be deleted straight afterwards.
             HBRUSH b = CreateSolidBrush(0);
             FillRect(dc, &r, b);
             DeleteObject(b);
         }, {2, 3, 8, 9}},
        {"rectangle path filled", [](HDC dc) {
             // Recorded into a path, the rectangle keeps its full box, unlike the direct call in
             // the first case.
             BeginPath(dc);
             Rectangle(dc, 2, 3, 8, 9);
             EndPath(dc);
             FillPath(dc);
         }, {2, 3, 8, 9}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(12, 12);
        SolidFill fill(canvas.dc(), kBlack);
        c.draw(canvas.dc());
        const RECT& e = c.expected;
        // Whole masks are compared, so a stray pixel outside the box fails as surely as a missing
        // one inside.
        EXPECT_EQ(canvas.Mask(), canvas.MaskOf(Box(e.left, e.top, e.right, e.bottom)));
    }
}

TEST(GdiPixelRules, RectangleWithAPenFramesTheLastRowAndColumn) {
    Canvas canvas(12, 12);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(canvas.dc(), brush);
    HGDIOBJ oldPen = SelectObject(canvas.dc(), pen);
    Rectangle(canvas.dc(), 2, 2, 7, 6);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The box is half-open, so the frame lies on columns 2 and 6 and on rows 2 and 5. That
            // leaves 3x2 blue pixels inside a ring of 14 red ones.
            const bool inBox = x >= 2 && x < 7 && y >= 2 && y < 6;
            const bool edge = inBox && (x == 2 || x == 6 || y == 2 || y == 5);
            const COLORREF want = !inBox ? kWhite : edge ? RGB(255, 0, 0) : RGB(0, 0, 255);
            ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
        }
    // Both objects must leave the DC before they are deleted, because a selected object cannot be.
    SelectObject(canvas.dc(), oldBrush);
    SelectObject(canvas.dc(), oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

TEST(GdiPixelRules, CosmeticLinesLeaveOutTheirLastPixel) {
    struct LineCase {
        POINT from, to;
        std::vector<POINT> pixels;
    };
    const std::vector<LineCase> cases = {
        {{3, 4}, {4, 5}, {{3, 4}}},                         // the renderer's one-pixel dot
        {{3, 4}, {4, 4}, {{3, 4}}},                         // the vertex handler's dot
        {{3, 4}, {3, 4}, {}},                               // no length, no pixel
        {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}}, // rightwards
        {{5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}}, // leftwards
        {{2, 6}, {2, 2}, {{2, 6}, {2, 5}, {2, 4}, {2, 3}}}, // upwards
        {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, // diagonal
    };
    for (const LineCase& c : cases) {
        Canvas canvas(8, 8);
        MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc(), c.to.x, c.to.y);
        // The listed pixels are set one by one on a second canvas of the same size, so the two
        // masks can be compared directly; their order in the list does not matter.
        Canvas expected(8, 8);
        for (POINT p : c.pixels) SetPixel(expected.dc(), p.x, p.y, kBlack);
        EXPECT_EQ(canvas.Mask(), expected.Mask()) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        // The position moves to the end point although that pixel is not drawn. The next LineTo
        // starts there and paints it, so joined lines have neither gaps nor doubled pixels.
        POINT at{};
        GetCurrentPositionEx(canvas.dc(), &at);
        EXPECT_EQ(at.x, c.to.x);
        EXPECT_EQ(at.y, c.to.y);
    }
}

// Pixel i of a line steps the major axis by one and rounds the minor one,
// halves up: the same pixels whether the line starts on the surface, off it,
// or spans the whole coordinate range.
TEST(GdiPixelRules, CosmeticLinesRoundTheMinorAxis) {
    struct Slope {
        POINT from, to;
    };
    // The table mixes flat and steep lines in both directions, an exact diagonal, starts off the
    // surface and spans of about four thousand million pixels.
    const std::vector<Slope> cases = {
        {{1, 2}, {30, 9}},          {{30, 9}, {1, 2}},        {{2, 1}, {9, 30}},       {{9, 30}, {2, 1}},
        {{0, 31}, {31, 0}},         {{3, 3}, {28, 8}},        {{-40, -3}, {31, 20}},   {{31, -50}, {-2, 29}},
        {{-2000000000, -7}, {2000000000, 40}}, {{5, 2000000000}, {20, -2000000000}},
    };
    for (const Slope& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        Canvas canvas(32, 32);
        MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc(), c.to.x, c.to.y);
        // Widened before subtracting: from -2000000000 to 2000000000 is 4000000000, which does not
        // fit in 32 bits.
        const __int128 dx = static_cast<__int128>(c.to.x) - c.from.x, dy = static_cast<__int128>(c.to.y) - c.from.y;
        const __int128 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        // On an exact diagonal both lengths are equal and x is taken as the major axis.
        const bool xMajor = adx >= ady;
        const __int128 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        EXPECT_EQ(canvas.Mask(), canvas.MaskOf([&](int x, int y) {
            // Steps from the start to this pixel along the major axis, counted in the direction of
            // travel. A negative count lies before the start, and a count equal to the length is
            // the end pixel, which is left out.
            const __int128 i = xMajor ? (x - static_cast<__int128>(c.from.x)) * sx : (y - static_cast<__int128>(c.from.y)) * sy;
            if (i < 0 || i >= major) return false;
            // This is i * minor / major plus one half, rounded down in whole numbers. For {3,3} to
            // {28,8}, major is 25 and minor 5: i = 2 gives 45 / 50 = 0, pixel (5,3), and i = 3
            // gives 55 / 50 = 1, pixel (6,4).
            const __int128 m = (2 * i * minor + major) / (2 * major);
            return xMajor ? y == c.from.y + sy * m : x == c.from.x + sx * m;
        }));
    }
}

TEST(GdiPixelRules, ClosedFramesSetEachPixelOnceEvenUnderXor) {
    Canvas canvas(12, 12);
    SetROP2(canvas.dc(), R2_XORPEN);
    // With no brush the inside stays white, so the mask shows the outline alone.
    SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    SelectObject(canvas.dc(), GetStockObject(WHITE_PEN));
    POINT p[] = {{1, 1}, {9, 1}, {9, 7}, {1, 7}};
    Polygon(canvas.dc(), p, 4);
    // A white pen XOR-ed on white gives black, and white again where drawn twice.
    EXPECT_EQ(canvas.Mask(), canvas.MaskOf([](int x, int y) {
        // The outline includes column 9 and row 7, unlike a fill. Each corner belongs to two edges
        // but is painted once, because each edge leaves out its last pixel.
        return (x >= 1 && x <= 9 && (y == 1 || y == 7)) || (y >= 1 && y <= 7 && (x == 1 || x == 9));
    }));
}

TEST(GdiPixelRules, HugeCoordinatesAreClippedNotWalked) {
    Canvas canvas(16, 16);
    MoveToEx(canvas.dc(), -2000000000, 5, nullptr);
    // Stepping through all four thousand million pixels would stall the test; only the 16 on the
    // surface matter.
    LineTo(canvas.dc(), 2000000000, 5);
    EXPECT_EQ(canvas.Mask(), canvas.MaskOf(Box(0, 5, 16, 6)));
    SolidFill fill(canvas.dc(), kBlack);
    // Three sides lie far off the canvas and the bottom edge is at 8, so rows 0 to 7 are filled.
    // Row 5, already black from the line, falls inside that area and does not disturb the
    // comparison.
    POINT p[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 8}, {-2000000000, 8}};
    Polygon(canvas.dc(), p, 4);
    EXPECT_EQ(canvas.Mask(), canvas.MaskOf([](int, int y) { return y < 8; }));
}

// The same polygon as a region, as a null-pen fill, as a filled path and as
// a path turned into a region or a clip: one set of pixels.
TEST(GdiPixelRules, RegionsFromShapesMatchTheirFills) {
    // The star crosses itself, so its middle is left empty by ALTERNATE and filled by WINDING. The
    // slanted shape does not cross itself and must come out the same in both modes.
    const std::vector<POINT> star = {{10, 1}, {13, 18}, {1, 7}, {19, 7}, {7, 18}};
    const std::vector<POINT> slanted = {{1, 2}, {17, 5}, {14, 19}, {3, 12}};
    for (int mode : {ALTERNATE, WINDING}) {
        for (const auto* shape : {&star, &slanted}) {
            SCOPED_TRACE(mode);
            const int n = static_cast<int>(shape->size());
            Canvas filled(20, 20);
            SetPolyFillMode(filled.dc(), mode);
            {
                SolidFill fill(filled.dc(), kBlack);
                Polygon(filled.dc(), shape->data(), n);
            }
            // A guard against empty results, which would match each other and prove nothing.
            ASSERT_GT(filled.Count(), 20);

            // The region gets its fill mode as an argument, while the path functions below take it
            // from the DC.
            HRGN region = CreatePolygonRgn(shape->data(), n, mode);
            ASSERT_NE(region, 0u);
            EXPECT_EQ(filled.Mask(), filled.MaskOf([&](int x, int y) { return PtInRegion(region, x, y) != 0; }));
            DeleteObject(region);

            Canvas pathFilled(20, 20);
            SetPolyFillMode(pathFilled.dc(), mode);
            SolidFill fill(pathFilled.dc(), kBlack);
            BeginPath(pathFilled.dc());
            Polygon(pathFilled.dc(), shape->data(), n);
            EndPath(pathFilled.dc());
            HRGN fromPath = PathToRegion(pathFilled.dc());
            ASSERT_NE(fromPath, 0u);
            EXPECT_EQ(filled.Mask(), filled.MaskOf([&](int x, int y) { return PtInRegion(fromPath, x, y) != 0; }));
            DeleteObject(fromPath);

            // PathToRegion used up the first path, so the polygon is recorded again. Recording
            // paints nothing, so the canvas is still blank when the clip is tested.
            BeginPath(pathFilled.dc());
            Polygon(pathFilled.dc(), shape->data(), n);
            EndPath(pathFilled.dc());
            ASSERT_TRUE(SelectClipPath(pathFilled.dc(), RGN_COPY));
            // The blit covers the whole canvas, so what appears is exactly the shape of the clip.
            PatBlt(pathFilled.dc(), 0, 0, 20, 20, PATCOPY);
            EXPECT_EQ(pathFilled.Mask(), filled.Mask());
        }
    }
}

// Shapes whose edges start and end at different rows, checked pixel by
// pixel against their geometry: a pixel is set when its centre is inside.
TEST(GdiPixelRules, FillsFollowEdgesThatStartAndEndOnAnyRow) {
    const std::vector<std::vector<POINT>> shapes = {
        {{2, 2}, {10, 2}, {10, 5}, {7, 5}, {7, 9}, {4, 9}, {4, 12}, {2, 12}},  // a staircase
        {{2, 2}, {17, 2}, {17, 8}, {9, 18}, {2, 8}},                           // walls, then a point
        {{1, 1}, {6, 1}, {6, 15}, {1, 15}, {1, 4}, {14, 4}, {14, 9}, {1, 9}},  // crossing itself
    };
    for (size_t k = 0; k < shapes.size(); ++k) {
        const std::vector<POINT>& shape = shapes[k];
        for (int mode : {ALTERNATE, WINDING}) {
            SCOPED_TRACE(testing::Message() << "shape " << k << ", mode " << mode);
            Canvas canvas(20, 20);
            SetPolyFillMode(canvas.dc(), mode);
            {
                SolidFill fill(canvas.dc(), kBlack);
                Polygon(canvas.dc(), shape.data(), static_cast<int>(shape.size()));
            }
            EXPECT_EQ(canvas.Mask(), canvas.MaskOf([&](int x, int y) {
                // Centres lie on half coordinates and vertices on whole ones, so a row of centres
                // never passes through a vertex.
                const double px = x + 0.5, py = y + 0.5;
                int wind = 0, crossings = 0;
                for (size_t i = 0; i < shape.size(); ++i) {
                    const POINT a = shape[i], b = shape[(i + 1) % shape.size()];
                    // Edges that do not cross this row are skipped. Horizontal ones are among
                    // them, which keeps the division below from having a zero divisor.
                    if ((a.y <= py) == (b.y <= py)) continue;
                    const double cx = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
                    // Only crossings to the left of the centre count. In these shapes no crossing
                    // falls exactly on a centre, so the treatment of a tie does not matter here.
                    if (cx >= px) continue;
                    ++crossings;
                    wind += a.y < b.y ? 1 : -1;
                }
                // The third shape shows the difference. At pixel (3,5) two upward edges at x = 1
                // lie to the left, giving two crossings and a winding of -2: filled under WINDING,
                // empty under ALTERNATE.
                return mode == WINDING ? wind != 0 : crossings % 2 == 1;
            }));
            HRGN region = CreatePolygonRgn(shape.data(), static_cast<int>(shape.size()), mode);
            EXPECT_EQ(canvas.Mask(), canvas.MaskOf([&](int x, int y) { return PtInRegion(region, x, y) != 0; }));
            DeleteObject(region);
        }
    }
}

// Figures whose edges come in many runs up and down, and several figures at
// once: edges of every run and figure meet on the rows in the right order.
TEST(GdiPixelRules, FillsOfManyFiguresAndZigzagsFollowTheirGeometry) {
    std::vector<POINT> comb = {{1, 18}, {1, 2}};
    // Each step adds a point near the top and one near the bottom, at heights that vary with x: x
    // = 3 gives (3,5) and (4,15), x = 5 gives (5,2) and (6,13). Neighbouring edges therefore start
    // and end on different rows.
    for (int x = 3; x < 19; x += 2) comb.insert(comb.end(), {POINT{x, 2 + x % 5}, POINT{x + 1, 15 - x % 3}});
    comb.push_back(POINT{19, 18});
    const std::vector<std::vector<std::vector<POINT>>> shapes = {
        {comb},
        {{{2, 2}, {16, 3}, {9, 17}}, {{4, 6}, {18, 9}, {11, 19}, {3, 14}}, {{8, 1}, {12, 1}, {12, 19}, {8, 19}}},
        {comb, {{18, 1}, {2, 10}, {18, 19}}},
    };
    for (size_t k = 0; k < shapes.size(); ++k)
        for (int mode : {ALTERNATE, WINDING}) {
            SCOPED_TRACE(testing::Message() << "shape " << k << ", mode " << mode);
            std::vector<POINT> points;
            std::vector<int> counts;
            for (const auto& figure : shapes[k]) {
                // PolyPolygon wants the points of all figures in one run and a count for each. The
                // second shape becomes 11 points with counts 3, 4 and 4.
                points.insert(points.end(), figure.begin(), figure.end());
                counts.push_back(static_cast<int>(figure.size()));
            }
            Canvas canvas(20, 20);
            SetPolyFillMode(canvas.dc(), mode);
            {
                SolidFill fill(canvas.dc(), kBlack);
                PolyPolygon(canvas.dc(), points.data(), counts.data(), static_cast<int>(counts.size()));
            }
            EXPECT_EQ(canvas.Mask(), canvas.MaskOf([&](int x, int y) {
                const double px = x + 0.5, py = y + 0.5;
                // The totals run across all figures, since overlapping figures are filled
                // together. In the second shape pixel (9,5) lies in the triangle and the upright
                // box, with two crossings and a winding of -2, so ALTERNATE leaves it empty.
                int wind = 0, crossings = 0;
                for (const auto& figure : shapes[k])
                    for (size_t i = 0; i < figure.size(); ++i) {
                        // The index wraps within one figure, so each closes on its own first point
                        // and is not joined to the next.
                        const POINT a = figure[i], b = figure[(i + 1) % figure.size()];
                        if ((a.y <= py) == (b.y <= py)) continue;
                        const double cx = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
                        if (cx > px) continue;  // one on the centre is left of it: spans are half-open
                        ++crossings;
                        wind += a.y < b.y ? 1 : -1;
                    }
                return mode == WINDING ? wind != 0 : crossings % 2 == 1;
            }));
        }
}

TEST(GdiPixelRules, EllipseWithoutPenMatchesTheEllipticRegion) {
    Canvas canvas(20, 16);
    {
        SolidFill fill(canvas.dc(), kBlack);
        Ellipse(canvas.dc(), 2, 1, 17, 14);
    }
    HRGN region = CreateEllipticRgn(2, 1, 17, 14);
    EXPECT_EQ(canvas.Mask(), canvas.MaskOf([&](int x, int y) { return PtInRegion(region, x, y) != 0; }));
    // The bounding box pins the size as well, since fill and region could agree and both be too
    // small. Right and bottom are exclusive: the last column is 16 and the last row 13.
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 17);
    EXPECT_EQ(box.bottom, 14);
    DeleteObject(region);
}

}  // namespace
