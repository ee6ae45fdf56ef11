// Curved shapes: pies, chords and arcs between two radials in either
// direction, and Bézier curves.
#include <vector>

#include "platform/gdi/canvas.h"

using namespace gditest;

namespace {

// Four probe pixels tell a pie from a chord and one sweep direction from the other. The radials
// run from the centre (10, 10) to (20, 10) and (10, 0), so counterclockwise sweeps the top-right
// quarter and clockwise the other three.
TEST(GdiShapes, PieAndChordFillBetweenTheRadials) {
    struct ArcCase {
        const char* name;
        bool pie;
        int direction;
        bool at11_6;  // inside the top-right quarter, on the centre's side of the chord
        bool at16_3;  // inside the top-right quarter, beyond the chord
        bool at5_5;   // the top-left quarter
        bool at10_18; // the bottom quarter
    };
    // The chord lies on y = x - 10. At x = 11 it passes y = 1, so (11, 6) is on the centre's side
    // and the chord shape leaves it white; at x = 16 it passes y = 6, so (16, 3) is beyond it and
    // both shapes fill it.
    const std::vector<ArcCase> cases = {
        {"pie", true, AD_COUNTERCLOCKWISE, true, true, false, false},
        {"chord", false, AD_COUNTERCLOCKWISE, false, true, false, false},
        {"pie the other way round", true, AD_CLOCKWISE, false, false, true, true},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(21, 21);
        SetArcDirection(canvas.dc(), c.direction);
        SolidFill fill(canvas.dc(), kBlack);
        // From the right end round to the top.
        if (c.pie)
            Pie(canvas.dc(), 0, 0, 21, 21, 20, 10, 10, 0);
        else
            Chord(canvas.dc(), 0, 0, 21, 21, 20, 10, 10, 0);
        EXPECT_EQ(canvas.Set(11, 6), c.at11_6);
        EXPECT_EQ(canvas.Set(16, 3), c.at16_3);
        EXPECT_EQ(canvas.Set(5, 5), c.at5_5);
        EXPECT_EQ(canvas.Set(10, 18), c.at10_18);
    }
}

TEST(GdiShapes, ArcDrawsOnlyItsCurve) {
    Canvas canvas(21, 21);
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));  // an arc is never filled
    ASSERT_TRUE(Arc(canvas.dc(), 0, 0, 21, 21, 20, 10, 10, 0));
    EXPECT_GT(canvas.Count(), 10);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if (canvas.Set(x, y)) {
                EXPECT_GE(x, 9) << x << "," << y;
                EXPECT_LE(y, 11) << x << "," << y;
            }
    // About 5.7 pixels from the centre with a radius of about 10, so this pixel would be set if
    // the black brush filled the arc.
    EXPECT_FALSE(canvas.Set(14, 6));
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, PolyBezierFollowsItsControlPolygon) {
    Canvas canvas(21, 12);
    const POINT curve[] = {{0, 10}, {0, 0}, {20, 0}, {20, 10}};
    ASSERT_TRUE(PolyBezier(canvas.dc(), curve, 4));
    int inColumn = 0;
    for (int y = 0; y < 12; ++y) inColumn += canvas.Set(10, y);
    EXPECT_EQ(inColumn, 1);
    // At t = 0.5 the curve has y = (10 + 3*0 + 3*0 + 10) / 8 = 2.5, so rounding may go either way.
    EXPECT_TRUE(canvas.Set(10, 2) || canvas.Set(10, 3)) << "the midpoint lies at y = 2.5";
    EXPECT_FALSE(PolyBezier(canvas.dc(), curve, 3)) << "not 1 + 3k points";
    const POINT tail[] = {{5, 5}, {6, 6}};
    // Starting from the current position, the points must come in threes, so two are refused.
    EXPECT_FALSE(PolyBezierTo(canvas.dc(), tail, 2));
}

TEST(GdiShapes, BareMovesDrawNothingWithWidePens) {
    Canvas canvas(40, 40);
    LOGBRUSH brush{BS_SOLID, kBlack, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 6, &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // The last point is a move with no line after it, which a 6-pixel pen could otherwise leave as
    // a dot. It still has to become the current position.
    const POINT points[] = {{5, 5}, {15, 5}, {15, 15}, {30, 30}};
    const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE, PT_MOVETO};
    ASSERT_TRUE(PolyDraw(canvas.dc(), points, types, 4));
    EXPECT_TRUE(canvas.Set(10, 5));
    EXPECT_FALSE(canvas.Set(30, 30));
    POINT at{};
    GetCurrentPositionEx(canvas.dc(), &at);
    EXPECT_EQ(at.x, 30);
    // The pen has to leave the DC before it is deleted.
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
}

}  // namespace
