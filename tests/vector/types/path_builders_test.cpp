// Path list builders and the pen and brush read-backs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/test_hooks.h"
#include "support/packed.h"
#include "vector/readback.h"
#include "vector/types/path_lists.h"
#include "vector/types/pointlist.h"

namespace {

// Ties the list's release to scope exit. ASSERT_* returns from the test on failure, and the
// destructor still frees the list on that path.
struct List {
    VecPathList list{};
    List() { VecPathListInit(&list); }
    ~List() { VecPathListFree(&list); }
    // Pointer and count build the vector, so an empty list with null arrays gives an empty vector
    // instead of a read.
    std::vector<int> Types() const { return std::vector<int>(list.types, list.types + list.count); }
    VecVertex At(int i) const { return list.points[i]; }
};

const VecVertex kOrigin{0, 0, 0, 0};

// Where the cubic piece starting at list point i is at parameter t.
VecVertex CubicAt(const VecPathList& l, int i, double t) {
    const VecVertex p[4] = {l.points[i], l.points[i + 1], l.points[i + 2], l.points[i + 3]};
    const double s = 1 - t;
    // Bernstein weights, which add up to 1. At t = 0.25 they are 27/64, 27/64, 9/64 and 1/64; at t
    // = 0 or 1 only the first or last point counts.
    const double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
    VecVertex v{0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        v.x += w[k] * p[k].x;
        v.y += w[k] * p[k].y;
    }
    return v;
}

}  // namespace

TEST(PathBuilders, EllipseIsFourClosedQuarterArcs) {
    List e;
    const VecVertex c{10, 20, 3, 0};
    ASSERT_EQ(Copy(VecPathListEllipse(&e.list, &c, 5, 2)), 1);
    // One start point plus three points for each of four cubics makes 13. Type 6 is a move, 4 a
    // Bezier point, and the closing 5 is 4 with the close bit 1 added.
    std::vector<int> expected(13, 4);
    expected[0] = 6;
    expected[12] = 5;
    EXPECT_EQ(Copy(e.Types()), expected);
    // The figure starts at the leftmost point, 10 - 5 = 5, and its first quarter ends at index 3
    // with y = 20 - 2 = 18. Point 1 is the handle that leaves the start along y.
    EXPECT_DOUBLE_EQ(Copy(e.At(0).x), 5);
    EXPECT_DOUBLE_EQ(Copy(e.At(12).x), e.At(0).x);
    EXPECT_DOUBLE_EQ(Copy(e.At(12).y), e.At(0).y);
    EXPECT_DOUBLE_EQ(Copy(e.At(3).y), 18);
    EXPECT_DOUBLE_EQ(Copy(e.At(1).y), 20 - VEC_ELLIPSE_KAPPA * 2);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(Copy(e.At(i).z), 3);
}

// A piece covers at most 90 degrees, and n pieces take 3n + 1 points. A sweep of 200 needs three
// pieces, so 10 points; 500 is cut to a full turn, so 13. A sweep of -90 from 90 has its last
// point at 90, so the list does not end at start + sweep there.
TEST(PathBuilders, ArcPiecesByAngle) {
    struct Case {
        double start, sweep;
        int points;
        double endAngle;
    } cases[] = {
        {0, 200, 10, 200}, {0, 500, 13, 360}, {30, 0, 1, 30}, {90, -90, 4, 90}, {0, 90, 4, 90},
    };
    for (const Case& c : cases) {
        List a;
        ASSERT_EQ(Copy(VecPathListArc(&a.list, &kOrigin, 10, 10, c.start, c.sweep)), 1);
        ASSERT_EQ(Copy(a.list.count), c.points) << c.sweep;
        EXPECT_EQ(Copy(a.list.types[c.points - 1] & 1), 1);
        const VecVertex last = a.At(c.points - 1);
        EXPECT_NEAR(Copy(last.x), 10 * std::cos(c.endAngle * M_PI / 180), 1e-9) << c.sweep;
        EXPECT_NEAR(Copy(last.y), 10 * std::sin(c.endAngle * M_PI / 180), 1e-9) << c.sweep;
    }
    // With no sweep the single point carries both the move and the close bit, 6 + 1 = 7.
    List zero;
    ASSERT_EQ(Copy(VecPathListArc(&zero.list, &kOrigin, 10, 10, 45, 0)), 1);
    EXPECT_EQ(Copy(zero.Types()), std::vector<int>{7});
}

TEST(PathBuilders, ArcPieceRunsThroughItsQuarterPoints) {
    List a;
    ASSERT_EQ(Copy(VecPathListArc(&a.list, &kOrigin, 10, 10, 0, 90)), 1);
    // At t = 0.25 and 0.75 the curve must lie at exactly 22.5 and 67.5 degrees. The common handle
    // length of about 0.5523 times the radius would fail: at t = 0.25 it gives about (9.214,
    // 3.892), not (9.239, 3.827). Changing the handles therefore breaks this test even when the
    // arc still looks round.
    for (double t : {0.25, 0.75}) {
        const VecVertex p = CubicAt(a.list, 0, t);
        const double angle = 90 * t * M_PI / 180;
        EXPECT_NEAR(Copy(p.x), 10 * std::cos(angle), 1e-9);
        EXPECT_NEAR(Copy(p.y), 10 * std::sin(angle), 1e-9);
    }
}

TEST(PathBuilders, EllipticArcEndsInTheDirectionOfItsAngles) {
    for (double angle : {30.0, 100.0, 200.0, 300.0, 390.0}) {
        // Turns a direction seen from the centre into the ellipse's parameter. With radii 20 and
        // 5, 30 degrees needs tan t = 4 * tan 30, so t is about 66.6.
        const double t = VecArcParamAngle(20, 5, angle);
        double x, y;
        VecArcPoint(t, 20, 5, &kOrigin, &x, &y);
        // Passing the expected angle through sin, cos and atan2 brings it into atan2's own range,
        // so 200 is compared as -160.
        EXPECT_NEAR(Copy(std::atan2(y, x)), std::atan2(std::sin(angle * M_PI / 180), std::cos(angle * M_PI / 180)), 1e-9)
            << angle;
        // The whole turns must survive the conversion: 390 has to give a parameter between 360 and
        // 720, not one near 67.
        EXPECT_NEAR(Copy(std::floor(t / 360)), std::floor(angle / 360), 0) << angle;
    }
    EXPECT_EQ(Copy(VecArcParamAngle(20, 5, 90)), 90);
    EXPECT_EQ(Copy(VecArcParamAngle(20, 5, 450)), 450);
}

TEST(PathBuilders, PieRunsThroughTheCentreAndChordDoesNot) {
    const VecVertex c{5, 5, 1, 0};
    List pie, chord;
    ASSERT_EQ(Copy(VecPathListPieChord(&pie.list, &c, 10, 0, 90, VEC_OBJ_PIE)), 1);
    ASSERT_EQ(Copy(VecPathListPieChord(&chord.list, &c, 10, 0, 90, VEC_OBJ_CHORD)), 1);
    // After the arc's four points, 2 is a line to the centre and 3 a line with the close bit. That
    // last point repeats the start explicitly; the chord has the same closing line but no centre
    // point.
    EXPECT_EQ(Copy(pie.Types()), (std::vector<int>{6, 4, 4, 4, 2, 3}));
    EXPECT_EQ(Copy(chord.Types()), (std::vector<int>{6, 4, 4, 4, 3}));
    EXPECT_EQ(Copy(pie.At(4).x), 5);
    EXPECT_EQ(Copy(pie.At(4).y), 5);
    EXPECT_EQ(Copy(pie.At(5).x), pie.At(0).x);
    EXPECT_EQ(Copy(chord.At(4).y), chord.At(0).y);
    EXPECT_EQ(Copy(pie.At(4).z), 1);
}

TEST(PathBuilders, PolyBezierSamplesWholePiecesOnly) {
    const VecVertex pts[6] = {{0, 0, 0, 0}, {10, 30, 0, 0}, {20, 30, 0, 0}, {30, 0, 0, 0}, {40, 5, 0, 0},
                              {50, 5, 0, 0}};
    for (int count : {4, 5, 6}) {  // 5 and 6 points still give one piece and read no further
        List b;
        ASSERT_EQ(Copy(VecPathListPolyBezier(&b.list, count, pts)), 1);
        ASSERT_EQ(Copy(b.list.count), 66);
        EXPECT_EQ(Copy(b.list.types[0]), 6);
        EXPECT_EQ(Copy(b.list.types[65]), 2);
        EXPECT_EQ(Copy(b.At(65).x), 30);
        EXPECT_EQ(Copy(b.At(65).y), 0);
    }
    // Three points make no whole piece. That counts as success with an empty list and no point
    // array, unlike the spline builder's error for too few points.
    List none;
    ASSERT_EQ(Copy(VecPathListPolyBezier(&none.list, 3, pts)), 1);
    EXPECT_EQ(Copy(none.list.count), 0);
    EXPECT_EQ(Copy(none.list.points), nullptr);
}

TEST(PathBuilders, SplinesPassThroughTheirEnds) {
    const VecVertex pts[4] = {{0, 0, 5, 0}, {10, 10, 5, 0}, {20, 0, 5, 0}, {30, 10, 5, 0}};
    List natural;
    ASSERT_EQ(Copy(VecPathListSpline(&natural.list, 3, pts, 0)), 1);
    // Each span adds 60 points after the first, so two spans give 121 and the middle input point
    // falls at index 60. The z of this kind comes out as 0 although the inputs have 5.
    ASSERT_EQ(Copy(natural.list.count), 121);
    EXPECT_NEAR(Copy(natural.At(60).x), 10, 1e-12);
    EXPECT_NEAR(Copy(natural.At(60).y), 10, 1e-12);
    EXPECT_NEAR(Copy(natural.At(120).x), 20, 1e-12);
    EXPECT_EQ(Copy(natural.At(60).z), 0);

    List b;
    ASSERT_EQ(Copy(VecPathListSpline(&b.list, 4, pts, VEC_SPLINE_QUADRATIC)), 1);
    // Three spans of 60 plus the start. Only the two ends are checked against the input for the
    // quadratic kind.
    ASSERT_EQ(Copy(b.list.count), 181);
    EXPECT_EQ(Copy(b.At(0).x), 0);
    EXPECT_EQ(Copy(b.At(0).y), 0);
    EXPECT_EQ(Copy(b.At(180).x), 30);
    EXPECT_EQ(Copy(b.At(180).y), 10);
    EXPECT_EQ(Copy(b.list.types[0]), 6);
    EXPECT_EQ(Copy(b.list.types[180]), 2);

    List tooFew;
    EXPECT_EQ(Copy(VecPathListSpline(&tooFew.list, 2, pts, 0)), -13);
    EXPECT_EQ(Copy(tooFew.list.count), 0);
}

TEST(PathBuilders, NonFiniteAnglesDrawAsZero) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double start : {inf, -inf, std::nan("")}) {
        List a;
        // The infinite sweep must count as zero too, which is why one point is expected and not a
        // full turn.
        ASSERT_EQ(Copy(VecPathListArc(&a.list, &kOrigin, 10, 10, start, inf)), 1);
        EXPECT_EQ(Copy(a.list.count), 1);
        EXPECT_TRUE(std::isfinite(a.At(0).x));
    }
    // These angles are finite but enormous, so they test the limit of one turn and the finite
    // coordinates, not the replacement by zero.
    List huge;
    ASSERT_EQ(Copy(VecPathListArc(&huge.list, &kOrigin, 10, 4, 1e300, 1e300)), 1);
    EXPECT_LE(Copy(huge.list.count), 13);
    for (int i = 0; i < huge.list.count; ++i) EXPECT_TRUE(std::isfinite(huge.At(i).y));
}

TEST(PathBuilders, AllocationFailureLeavesTheListEmpty) {
    const VecVertex pts[4] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {3, 1, 0, 0}};
    const long before = PlatformLiveAllocations(AllocSource::Kernel);
    for (int n = 1; n <= 3; ++n) {
        for (int kind = 0; kind < 4; ++kind) {
            List l;
            // Set after the list is constructed, so that n counts from the builder's own
            // allocations.
            PlatformTestFailAllocation(AllocSource::Kernel, n);
            int r = 0;
            switch (kind) {
                case 0: r = VecPathListEllipse(&l.list, &kOrigin, 1, 1); break;
                case 1: r = VecPathListPolyBezier(&l.list, 4, pts); break;
                case 2: r = VecPathListSpline(&l.list, 4, pts, 0); break;
                default: r = VecPathListSpline(&l.list, 4, pts, VEC_SPLINE_QUADRATIC); break;
            }
            // Reset before the checks and the list's destructor run, so the setting does not carry
            // over into them.
            PlatformTestFailAllocation(AllocSource::Kernel, 0);
            // A builder with fewer than n allocations may succeed, so a result of 1 is accepted
            // and only failures are inspected.
            if (r != 1) {
                EXPECT_EQ(Copy(r), -1) << kind << " " << n;
                EXPECT_EQ(Copy(l.list.count), 0);
                EXPECT_EQ(Copy(l.list.points), nullptr);
            }
        }
    }
    EXPECT_EQ(Copy(PlatformLiveAllocations(AllocSource::Kernel)), before);
}

TEST(PathBuilders, BuildPathDispatchesByDescriptionType) {
    VecCircleDesc circle{};
    circle.header.type = VEC_OBJ_CIRCLE;
    circle.radius = 4;
    List c;
    ASSERT_EQ(Copy(VecObjectBuildPath(&circle, &c.list)), 1);
    EXPECT_EQ(Copy(c.list.count), 13);
    // The centre is left at zero, so the leftmost start point is at minus the radius.
    EXPECT_EQ(Copy(c.At(0).x), -4);
    VecRectDesc rect{};
    rect.header.type = VEC_OBJ_RECTANGLE;
    List none;
    EXPECT_EQ(Copy(VecObjectBuildPath(&rect, &none.list)), -506);
}

TEST(ReadBack, PensAndBrushesInTheirPlainForm) {
    VecPen simple{};
    simple.style = PS_DASH;
    simple.width = 3;
    simple.widthY = 9;
    simple.color = 0x123456;
    LOGPEN p;
    VecPenToLogPen(&simple, &p);
    EXPECT_EQ(Copy(p.lopnStyle), PS_DASH);
    EXPECT_EQ(Copy(p.lopnWidth.x), 3);
    EXPECT_EQ(Copy(p.lopnWidth.y), 9);
    EXPECT_EQ(Copy(p.lopnColor), 0x123456u);

    VecPen extended = simple;
    extended.extended = 1;
    extended.style = 0x10000 | PS_DOT;  // geometric bits stay out
    VecPenToLogPen(&extended, &p);
    EXPECT_EQ(Copy(p.lopnStyle), PS_DOT);
    // The copied pen still has widthY 9, so the 0 shows that an extended pen's second width is not
    // passed on.
    EXPECT_EQ(Copy(p.lopnWidth.y), 0);
    // LOGPEN has no room for custom dash lengths, so this style is read back as solid.
    extended.style = PS_USERSTYLE;
    VecPenToLogPen(&extended, &p);
    EXPECT_EQ(Copy(p.lopnStyle), PS_SOLID);

    struct Case {
        int kind;
        LOGBRUSH expected;
    } cases[] = {
        {VEC_BRUSH_GDI, {BS_HATCHED, 0x11, 3}},
        {VEC_BRUSH_BITMAP, {BS_SOLID, 0xFFFFFF, 0}},
        {VEC_BRUSH_GRADIENT, {BS_SOLID, 0xAA, 0}},
        {VEC_BRUSH_PATTERN, {BS_SOLID, 0x22, 0}},
        {7, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        VecBrush b{};
        b.kind = c.kind;
        if (c.kind == VEC_BRUSH_GDI) b.gdi = {BS_HATCHED, 0x11, 3};
        if (c.kind == VEC_BRUSH_GRADIENT) b.gradient = {0xAA, 0xBB, 2, 0};
        if (c.kind == VEC_BRUSH_PATTERN) b.pattern.fallback = {BS_SOLID, 0x22, 0};
        // Filled with 9s so that a field the call leaves unwritten shows up, above all for the
        // unknown kind 7, where zeros are expected.
        LOGBRUSH out{9, 9, 9};
        VecBrushToLogBrush(&b, &out);
        EXPECT_EQ(Copy(out.lbStyle), c.expected.lbStyle) << c.kind;
        EXPECT_EQ(Copy(out.lbColor), c.expected.lbColor) << c.kind;
        EXPECT_EQ(Copy(out.lbHatch), c.expected.lbHatch) << c.kind;
    }
}
