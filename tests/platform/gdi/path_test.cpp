// Paths: what is recorded, how it reads back, flattening, fill modes, and
// that path mode draws nothing.
#include <vector>

#include "platform/gdi/canvas.h"

using namespace gditest;

namespace {

// Records drawing calls between BeginPath and EndPath and checks what comes out, either as points
// and types through ReadPath or as pixels on a canvas. A path must be ended before it can be read,
// flattened, filled or stroked, and filling consumes it. The tests go from recording and reading
// back, through flattening and fill modes, to stroking and to PolyDraw, which takes the same point
// types as input.
struct PathData {
    std::vector<POINT> points;
    std::vector<BYTE> types;
};

// Asks for the count first with a size of zero, then fetches into buffers of exactly that size. A
// count of -1 means there is no finished path: it fails the expectation, and an empty PathData is
// returned so that the caller does not resize to a negative length.
PathData ReadPath(HDC dc) {
    PathData path;
    const int n = GetPath(dc, nullptr, nullptr, 0);
    EXPECT_GE(n, 0);
    if (n <= 0) return path;
    path.points.resize(n);
    path.types.resize(n);
    EXPECT_EQ(GetPath(dc, path.points.data(), path.types.data(), n), n);
    return path;
}

TEST(GdiPaths, RecordsFiguresWithPointTypesAndDrawsNothing) {
    Canvas canvas(20, 20);
    SolidFill fill(canvas.dc(), kBlack);
    ASSERT_TRUE(BeginPath(canvas.dc()));
    MoveToEx(canvas.dc(), 1, 2, nullptr);
    LineTo(canvas.dc(), 3, 4);
    // One Bezier segment takes three points, two controls and an end. The start is the current
    // position, (3, 4), so it is not recorded again.
    const POINT bez[] = {{5, 6}, {7, 8}, {9, 10}};
    PolyBezierTo(canvas.dc(), bez, 3);
    // Closing adds no point; it sets a flag on the last one recorded, which is why the fifth type
    // below carries PT_CLOSEFIGURE.
    ASSERT_TRUE(CloseFigure(canvas.dc()));
    LineTo(canvas.dc(), 12, 12);  // starts a new figure at the current position
    Rectangle(canvas.dc(), 2, 2, 6, 6);
    ASSERT_TRUE(EndPath(canvas.dc()));
    EXPECT_EQ(canvas.Count(), 0);
    PathData path = ReadPath(canvas.dc());
    // Eleven points in three figures: five for the closed curve, two for the loose line, and four
    // for the rectangle, whose fourth side is only the close flag.
    const std::vector<BYTE> types = {PT_MOVETO,  PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE,
                                     PT_MOVETO,  PT_LINETO, PT_MOVETO,   PT_LINETO,   PT_LINETO,
                                     PT_LINETO | PT_CLOSEFIGURE};
    EXPECT_EQ(path.types, types);
    ASSERT_EQ(path.points.size(), types.size());
    EXPECT_EQ(path.points[4].x, 9);
    EXPECT_EQ(path.points[5].x, 9) << "the second figure starts at the current position";
    EXPECT_EQ(path.points[6].x, 12);
    EXPECT_EQ(path.points[7].x, 2);
    std::vector<POINT> small(3);
    std::vector<BYTE> smallTypes(3);
    // A buffer that is too small is an error, not a partial copy: three places cannot take eleven
    // points.
    EXPECT_EQ(GetPath(canvas.dc(), small.data(), smallTypes.data(), 3), -1) << "buffer too small";
    EXPECT_TRUE(AbortPath(canvas.dc()));
    // With the path aborted, even the count query fails instead of answering zero.
    EXPECT_EQ(GetPath(canvas.dc(), nullptr, nullptr, 0), -1);
    EXPECT_TRUE(AbortPath(canvas.dc())) << "harmless without a path";
    EXPECT_FALSE(EndPath(canvas.dc()));
}

TEST(GdiPaths, FlattenReplacesCurvesAndKeepsEndPoints) {
    Canvas canvas(40, 40);
    BeginPath(canvas.dc());
    Ellipse(canvas.dc(), 0, 0, 30, 20);
    EndPath(canvas.dc());
    PathData curved = ReadPath(canvas.dc());
    // An ellipse is recorded as one start point and four curves of three points each, 1 + 4 * 3 =
    // 13.
    ASSERT_EQ(curved.points.size(), 13u);
    EXPECT_EQ(curved.types.back(), PT_BEZIERTO | PT_CLOSEFIGURE);
    ASSERT_TRUE(FlattenPath(canvas.dc()));
    PathData flat = ReadPath(canvas.dc());
    EXPECT_GT(flat.points.size(), 13u);
    // The close flag shares the byte with the point type, so it is masked off before comparing.
    for (BYTE t : flat.types) EXPECT_NE(t & ~PT_CLOSEFIGURE, PT_BEZIERTO);
    EXPECT_EQ(flat.types.back(), PT_LINETO | PT_CLOSEFIGURE);
    // Flattening may add points between the ends of a curve, but the last end point must not move.
    EXPECT_EQ(flat.points.back().x, curved.points.back().x);
    EXPECT_EQ(flat.points.back().y, curved.points.back().y);
}

TEST(GdiPaths, FillPathUsesTheFillModeAndClosesFigures) {
    // Two squares, 0 to 10 and 5 to 15, run in the same direction and overlap from 5 to 10. Pixel
    // (7, 7) is in both: its winding number has magnitude 2, so WINDING fills it, while ALTERNATE
    // sees an even count and leaves it out. Pixel (2, 2) is in one square and is filled either
    // way.
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas canvas(20, 20);
        SetPolyFillMode(canvas.dc(), mode);
        SolidFill fill(canvas.dc(), kBlack);
        BeginPath(canvas.dc());
        const POINT a[] = {{10, 0}, {10, 10}, {0, 10}};
        MoveToEx(canvas.dc(), 0, 0, nullptr);
        PolylineTo(canvas.dc(), a, 3);  // left open: filling closes it
        // Moving inside the path starts a second figure; both are filled together, which is what
        // lets the fill mode matter.
        MoveToEx(canvas.dc(), 5, 5, nullptr);
        const POINT b[] = {{15, 5}, {15, 15}, {5, 15}};
        PolylineTo(canvas.dc(), b, 3);
        EndPath(canvas.dc());
        ASSERT_TRUE(FillPath(canvas.dc()));
        EXPECT_TRUE(canvas.Set(2, 2));
        EXPECT_EQ(canvas.Set(7, 7), mode == WINDING);
        EXPECT_FALSE(FillPath(canvas.dc())) << "the path is gone";
    }
}

TEST(GdiPaths, StrokeAndFillStrokesOverTheFill) {
    Canvas canvas(20, 20);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(canvas.dc(), brush);
    HGDIOBJ oldPen = SelectObject(canvas.dc(), pen);
    // Only three sides are drawn, so the left one at x = 2 exists only if the call closes the
    // figure.
    BeginPath(canvas.dc());
    MoveToEx(canvas.dc(), 2, 2, nullptr);
    LineTo(canvas.dc(), 12, 2);
    LineTo(canvas.dc(), 12, 12);
    LineTo(canvas.dc(), 2, 12);
    EndPath(canvas.dc());
    ASSERT_TRUE(StrokeAndFillPath(canvas.dc()));
    EXPECT_EQ(canvas.At(6, 6), RGB(0, 0, 255));
    // This pixel belongs to the filled area too, so red here also shows that the stroke comes
    // after the fill.
    EXPECT_EQ(canvas.At(2, 6), RGB(255, 0, 0)) << "the closing edge is stroked";
    EXPECT_EQ(canvas.At(12, 6), RGB(255, 0, 0));
    SelectObject(canvas.dc(), oldBrush);
    SelectObject(canvas.dc(), oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

TEST(GdiPaths, PolyDrawChecksItsTypesBeforeDrawing) {
    Canvas canvas(20, 20);
    const POINT points[] = {{1, 1}, {10, 1}, {10, 10}, {12, 12}, {14, 14}};
    // A curve needs three PT_BEZIERTO points in a row and this list ends after two.
    const BYTE cutCurve[] = {PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO};
    EXPECT_FALSE(PolyDraw(canvas.dc(), points, cutCurve, 4));
    const BYTE unknown[] = {PT_MOVETO, 8};
    EXPECT_FALSE(PolyDraw(canvas.dc(), points, unknown, 2));
    // Both lists begin with valid entries, so a blank canvas shows that the whole list is checked
    // before the first line is drawn.
    EXPECT_EQ(canvas.Count(), 0);
    const BYTE closed[] = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
    ASSERT_TRUE(PolyDraw(canvas.dc(), points, closed, 3));
    // The figure runs (1, 1), (10, 1), (10, 10); the closing line goes back along x = y and passes
    // (5, 5).
    EXPECT_TRUE(canvas.Set(5, 5)) << "the closing diagonal is drawn";
    BeginPath(canvas.dc());
    PolyDraw(canvas.dc(), points, closed, 3);
    EndPath(canvas.dc());
    PathData path = ReadPath(canvas.dc());
    EXPECT_EQ(path.types, (std::vector<BYTE>{PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}));
}

}  // namespace
