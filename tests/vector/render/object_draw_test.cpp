// The Draw of point-list, curved and clone objects, and the spline drawers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/test_hooks.h"
#include "support/packed.h"
#include "vector/containers.h"
#include "vector/objects.h"
#include "vector/render/render_fixture.h"
#include "vector/render/spline_draw.h"
#include "vector/types/clone.h"

namespace {

// Counts whole entries only, so the arguments take part in the match: "Polygon(3)" does not count
// "Polygon(4)".
int Count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// rfind with position 0 can match only at the start, which makes it a prefix test that does not
// search the rest of the string.
bool Has(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

}  // namespace

TEST_F(RenderDoc, ADashedPolygonIsFilledByItsRuleAndWalkedAllRound) {
    VecVertex points[3] = {{-10, -10, 0, 0}, {10, -10, 0, 0}, {0, 10, 0, 0}};
    auto d = BlankDesc<VecPolygonDesc>(VEC_OBJ_POLYGON);
    d.points = points;
    d.count = 3;
    d.pen = SolidPen(0x000001, 4);
    d.pen.style = PS_DASHDOT;
    d.pen.widthY = VEC_PEN_DEVICE_WIDTH;
    d.brush = SolidBrush(0x00FF00);
    // The polygon's rule and the one set on the device context below differ on purpose, so the
    // drawing has to switch and switch back. ALTERNATE is 1 and WINDING is 2, so the journal's
    // "SetPolyFillMode(1)" counts the switch but not the return.
    d.fillMode = ALTERNATE;
    Add(VEC_OBJ_POLYGON, &d);
    SetPolyFillMode(dc, WINDING);
    GdiJournalStart(dc);
    ASSERT_EQ(Render(), 1);
    const auto calls = GdiJournalTake(dc);
    EXPECT_EQ(GetPolyFillMode(dc), WINDING) << "the caller's rule is back";
    EXPECT_EQ(Count(calls, "SetPolyFillMode(1)"), 1);
    EXPECT_EQ(Count(calls, "Polygon(3)"), 1);
    // The closing edge starts at the last vertex.
    const POINT last = Device(0, 10);
    EXPECT_TRUE(Has(calls, "MoveToEx(" + std::to_string(last.x) + "," + std::to_string(last.y) + ")"));
    const POINT centre = Device(0, -2);
    EXPECT_EQ(Pixel(centre.x, centre.y), 0x00FF00u);
}

TEST_F(RenderDoc, SplinesAreDrawnThroughTheirSamples) {
    VecVertex points[3] = {{-10, 0, 0, 0}, {0, 10, 0, 0}, {10, 0, 0, 0}};
    // Both flag values must send the curve as a single polyline of 121 points. The spline is
    // deleted after each round so that the next journal holds one curve only.
    for (int flags : {0, 0x20}) {
        auto d = BlankDesc<VecSplineDesc>(VEC_OBJ_SPLINE);
        d.points = points;
        d.count = 3;
        d.pen = SolidPen(0x000001);
        d.flags = flags;
        VecObjectHeader h = Add(VEC_OBJ_SPLINE, &d);
        GdiJournalStart(dc);
        ASSERT_EQ(Render(), 1);
        EXPECT_EQ(Count(GdiJournalTake(dc), "Polyline(121)"), 1) << flags;
        ASSERT_EQ(VecObjectDelete(&doc, &h, 0), 1);
    }
    // The natural spline passes through its middle point.
    auto d = BlankDesc<VecSplineDesc>(VEC_OBJ_SPLINE);
    d.points = points;
    d.count = 3;
    d.pen = SolidPen(0x000001);
    Add(VEC_OBJ_SPLINE, &d);
    ASSERT_EQ(Render(), 1);
    // Passing through the inner control point is tested with zero flags only, because a B-spline
    // in general merely bends towards such a point.
    const POINT top = Device(0, 10);
    EXPECT_EQ(Pixel(top.x, top.y), 0x000001u);
}

TEST_F(RenderDoc, SplineDrawersReportMemoryAndBadCounts) {
    const POINT control[3] = {{0, 0}, {10, 10}, {20, 0}};
    // The baseline for the leak check at the end, which covers the failed, the refused and the
    // successful calls of both drawers together.
    const long blocks = PlatformLiveAllocations(AllocSource::Kernel);
    for (auto draw : {VecSplineDrawNatural, VecSplineDrawBSpline}) {
        PlatformTestFailAllocation(AllocSource::Kernel, 1);
        EXPECT_EQ(draw(dc, control, 3, 0), FLT_ERR_NO_MEMORY);
        // Disarmed before the next call, so that the refusal of two points is due to the count and
        // not to memory.
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_EQ(draw(dc, control, 2, 0), FLT_ERR_BAD_ARGUMENT);
        // Three control points are enough for both drawers, while two are refused just above.
        EXPECT_EQ(draw(dc, control, 3, 1), 1);
    }
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), blocks);
}

// The circle spans x from -14 to -2 and the arc from 2 to 14, so neither can colour the other's
// test pixels.
TEST_F(RenderDoc, CirclesAreFilledPathsAndArcsOpenCurves) {
    auto circle = BlankDesc<VecCircleDesc>(VEC_OBJ_CIRCLE);
    circle.centre = {-8, 0, 0, 0};
    circle.radius = 6;
    circle.pen = SolidPen(0x000001);
    circle.brush = SolidBrush(0x00FF00);
    Add(VEC_OBJ_CIRCLE, &circle);
    auto arc = BlankDesc<VecArcDesc>(VEC_OBJ_ARC);
    arc.centre = {8, 0, 0, 0};
    arc.radius = 6;
    arc.startAngle = 0;
    arc.sweepAngle = 180;
    arc.pen = SolidPen(0x000002);
    Add(VEC_OBJ_ARC, &arc);
    ASSERT_EQ(Render(), 1);
    // (8, 2) lies between the arc and its chord and must stay white, since an arc is not filled.
    // (8, 6) is the point at 90 degrees, halfway along the sweep of 180.
    const POINT inCircle = Device(-8, 0), underArc = Device(8, 2), arcTop = Device(8, 6);
    EXPECT_EQ(Pixel(inCircle.x, inCircle.y), 0x00FF00u);
    EXPECT_EQ(Pixel(underArc.x, underArc.y), 0xFFFFFFu);
    EXPECT_EQ(Pixel(arcTop.x, arcTop.y), 0x000002u);
}

TEST_F(RenderDoc, AClonesPenReplacesItsMembersPensUnlessTheyKeepTheirOwn) {
    VecGroupDesc g{};
    g.size = sizeof g;
    std::strcpy(g.name, "g");
    VecContainerHandle group{};
    ASSERT_EQ(VecGroupAdd(&doc, &g, &group, 0), 1);
    auto plain = LineDesc(-10, 0, 10, 0);
    plain.pen = SolidPen(0x000011);
    ASSERT_EQ(VecGroupAddObject(&doc, &group, VEC_OBJ_LINE, &plain, nullptr), 1);
    auto own = LineDesc(-10, 5, 10, 5);
    own.pen = SolidPen(0x000022);
    // This flag makes the member keep its pen when the clone brings its own. The other line lacks
    // it and takes the clone's pen.
    own.header.flags = VEC_OBJ_FLAG_OWN_PEN;
    ASSERT_EQ(VecGroupAddObject(&doc, &group, VEC_OBJ_LINE, &own, nullptr), 1);

    auto clone = BlankDesc<VecCloneDesc>(VEC_OBJ_CLONE);
    clone.group = group;
    clone.cloneFlags = VEC_CLONE_OWN_PEN | VEC_CLONE_NO_ORIGIN;
    clone.pen = SolidPen(0x0000AA);
    clone.brush = SolidBrush(0);
    clone.scale = {1, 1, 1, 0};
    clone.position = {0, -5, 0, 0};
    Add(VEC_OBJ_CLONE, &clone);
    ASSERT_EQ(Render(), 1);
    // The clone moves its members down by five units.
    const POINT a = Device(0, -5), b = Device(0, 0);
    EXPECT_EQ(Pixel(a.x, a.y), 0x0000AAu);
    EXPECT_EQ(Pixel(b.x, b.y), 0x000022u);
}

TEST_F(RenderDoc, ACycleOfClonesEndsAtTheNestingBound) {
    auto group = [&](const char* name) {
        VecGroupDesc g{};
        g.size = sizeof g;
        std::strcpy(g.name, name);
        VecContainerHandle h{};
        EXPECT_EQ(VecGroupAdd(&doc, &g, &h, 0), 1);
        return h;
    };
    // Unit scale and no offset leave each nested copy exactly on top of the group it clones, so
    // the line at y 0 stays at the same pixels at any depth.
    auto cloneOf = [](const VecContainerHandle& g) {
        auto d = BlankDesc<VecCloneDesc>(VEC_OBJ_CLONE);
        d.group = g;
        d.pen = SolidPen(0);
        d.brush = SolidBrush(0);
        d.scale = {1, 1, 1, 0};
        return d;
    };
    // Group c stays empty. It gives b's clone a harmless first target, so that the cycle can be
    // closed afterwards by changing that clone's data.
    const VecContainerHandle a = group("a"), b = group("b"), c = group("c");
    auto toB = cloneOf(b), toA = cloneOf(a), toC = cloneOf(c);
    VecObjectHeader inA{}, inB{};
    auto line = LineDesc(-5, 0, 5, 0);
    ASSERT_EQ(VecGroupAddObject(&doc, &a, VEC_OBJ_LINE, &line, nullptr), 1);
    ASSERT_EQ(VecGroupAddObject(&doc, &b, VEC_OBJ_LINE, &line, nullptr), 1);
    ASSERT_EQ(VecGroupAddObject(&doc, &a, VEC_OBJ_CLONE, &toB, &inA), 1);
    ASSERT_EQ(VecGroupAddObject(&doc, &b, VEC_OBJ_CLONE, &toC, &inB), 1);
    ASSERT_EQ(VecObjectSetData(&doc, &inB, VEC_OBJ_CLONE, &toA), 1);  // a -> b -> a
    auto top = cloneOf(a);
    Add(VEC_OBJ_CLONE, &top);
    doc.stateFlags |= 0x8;  // whatever the bounds, every clone is entered
    // The render must come back with an error instead of recursing without end. Lines met before
    // the bound is reached stay drawn, which the pixel below confirms.
    EXPECT_EQ(Render(), FLT_ERR_BAD_ARGUMENT);
    const POINT p = Device(0, 0);
    EXPECT_EQ(Pixel(p.x, p.y), 0u) << "the group's line was drawn on the way";
}

// A path whose brush is the effects-gradient marker gets the effects
// library's gradient over its bounds, clipped to the path, instead of a fill.
TEST_F(RenderDoc, AnEffectsGradientPathIsPaintedByTheEffectsLibrary) {
    VecVertex points[5] = {{-10, -10, 0, 0}, {10, -10, 0, 0}, {10, 10, 0, 0}, {-10, 10, 0, 0}, {-10, -10, 0, 0}};
    // The values are the GDI path types: 6 starts a figure, 2 draws a line, and 3 is a line that
    // also closes the figure.
    uint8_t types[5] = {6, 2, 2, 2, 3};
    auto d = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    d.points = points;
    d.types = types;
    d.count = 5;
    d.pen = SolidPen(0);
    d.pen.style = PS_NULL;
    // The solid brush colour, red, is the gradient's first colour, and the hatch word below
    // carries the second, blue.
    d.brush = SolidBrush(0x0000FF);
    d.brush.gdi.lbStyle = 0xFFFFFF;  // the marker
    d.brush.gdi.lbHatch = 0xFF0000;
    Add(VEC_OBJ_PATH, &d);
    ASSERT_EQ(Render(), 1);
    // The first two points lie one unit inside the path's left and right edges, where the gradient
    // is close to its end colours; the limits of 200 and 60 leave room for that one unit. The
    // third lies outside the path.
    const POINT left = Device(-9, 0), right = Device(9, 0), outside = Device(15, 0);
    const COLORREF a = Pixel(left.x, left.y), b = Pixel(right.x, right.y);
    EXPECT_GT(a & 0xFF, 200u) << std::hex << a << ": starts near the brush colour";
    EXPECT_LT((a >> 16) & 0xFF, 60u) << std::hex << a;
    EXPECT_GT((b >> 16) & 0xFF, 200u) << std::hex << b << ": ends near the hatch word";
    EXPECT_LT(b & 0xFF, 60u) << std::hex << b;
    EXPECT_EQ(Pixel(outside.x, outside.y), 0xFFFFFFu) << "clipped to the path";
}
