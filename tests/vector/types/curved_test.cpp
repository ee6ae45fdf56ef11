// Ellipse, circle, arc, pie and chord objects.
#include <cmath>
#include <limits>
#include <vector>

#include "support/packed.h"
#include "vector/geometry.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/store.h"
#include "vector/types/curved.h"
#include "vector/types/path_lists.h"
#include "vector/vector_fixture.h"
#include "vector/view.h"

namespace {

// Drives curved shapes through the store's own calls: a description is added to the fixture's
// document and layer, then changed, scaled, turned or read back. The results are checked as
// numbers through GetData, as a cached outline through GetPath and as bounds in the raw record.
// The three builders fill in the rest of a description, so that a test names only the numbers it
// is about. Two tests need no document and check the sweep folding and the operation table. The
// last two make allocations fail on purpose and look at what stays behind.
VecEllipseDesc EllipseDesc(double rx, double ry, VecVertex centre = {0, 0, 0, 0}) {
    auto d = BlankDesc<VecEllipseDesc>(VEC_OBJ_ELLIPSE);
    d.centre = centre;
    d.pen = SolidPen(0x10);
    d.brush = SolidBrush(0x20);
    d.radiusX = rx;
    d.radiusY = ry;
    return d;
}

// Pie and chord share one description and differ only in the type passed in. Angles are in
// degrees.
VecPieChordDesc PieDesc(int type, double start, double sweep) {
    auto d = BlankDesc<VecPieChordDesc>(type);
    d.pen = SolidPen(0x10);
    d.brush = SolidBrush(0x20);
    d.radius = 10;
    d.startAngle = start;
    d.sweepAngle = sweep;
    return d;
}

VecArcDesc ArcDesc(double start, double sweep) {
    auto d = BlankDesc<VecArcDesc>(VEC_OBJ_ARC);
    d.pen = SolidPen(0x10);
    d.radius = 10;
    d.startAngle = start;
    d.sweepAngle = sweep;
    return d;
}

}  // namespace

// Folding drops whole turns and keeps the sign, but a nonzero whole number of turns stays one full
// turn instead of becoming 0: -725 gives -5, while 720 gives 360.
TEST(CurvedObjects, SweepFoldsByWholeTurns) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][2] = {{400, 40},   {-725, -5}, {720, 360}, {360, 360}, {-360, -360}, {-720, -360},
                               {90, 90},    {1080.5, 0.5}, {inf, 0},     {-inf, 0}};
    // Exact comparison works because the finite inputs and results, such as 1080.5 and 0.5, have
    // exact binary forms.
    for (const auto& c : cases) EXPECT_EQ(Copy(VecFoldSweep(c[0])), c[1]) << c[0];
    EXPECT_EQ(Copy(VecFoldSweep(std::nan(""))), 0);
    // Taking 360 from 1e300 changes nothing, since neighbouring doubles lie much further apart
    // there, so a loop over the turns would never end. Only the range of the result is checked.
    const double huge = VecFoldSweep(1e300);  // folded at once, not turn by turn
    EXPECT_GT(Copy(huge), 0);
    EXPECT_LE(Copy(huge), 360);
}

TEST_F(VectorDoc, ArcKeepsItsStartAndFoldsItsSweep) {
    auto d = ArcDesc(400, 400);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ARC, &d, &h)), 1);
    auto back = BlankDesc<VecArcDesc>(VEC_OBJ_ARC);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_ARC, &back)), 1);
    // The start comes back as given, while the sweep loses one turn: 400 - 360 = 40.
    EXPECT_EQ(Copy(back.startAngle), 400);
    EXPECT_EQ(Copy(back.sweepAngle), 40);
    EXPECT_EQ(Copy(back.pen.color), 0x10u);
    // An arc has no brush to keep, whatever a caller hands in.
    VecBrush red = SolidBrush(0xFF);
    // The call answers 1 although there is nowhere to put the brush; the pool count below shows
    // that none was stored.
    EXPECT_EQ(Copy(VecObjectSetAttrs(&doc, &h, nullptr, nullptr, &red, nullptr, 0)), 1);
    EXPECT_EQ(Copy(doc.pool.brushes.live), 0);
}

TEST_F(VectorDoc, CurvedOutlinesAreCachedAndReadThroughGetPath) {
    auto e = EllipseDesc(10, 4, {5, 5, 0, 0});
    auto pie = PieDesc(VEC_OBJ_PIE, 0, 90), chord = PieDesc(VEC_OBJ_CHORD, 0, 90);
    VecObjectHeader he{}, hp{}, hc{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ELLIPSE, &e, &he)), 1);
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_PIE, &pie, &hp)), 1);
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_CHORD, &chord, &hc)), 1);
    const VecPathList* outline = VecObjectGetPath(&doc, &he);
    ASSERT_NE(Copy(outline), nullptr);
    // A closed ellipse is a start point and four cubic curves of three points each, 1 + 4 * 3 =
    // 13. A sweep of 90 degrees takes one curve, so 4 points, to which the pie adds two and the
    // chord one.
    EXPECT_EQ(Copy(outline->count), 13);
    EXPECT_EQ(Copy(outline->types[12]), 5);
    EXPECT_EQ(Copy(VecObjectGetPath(&doc, &hp)->count), 6);
    EXPECT_EQ(Copy(VecObjectGetPath(&doc, &hc)->count), 5);
    // Centre (5, 5) with radii 10 and 4 gives x from -5 to 15 and y up to 9.
    const VecVertex lo = Record(he)->boundsMin, hi = Record(he)->boundsMax;
    EXPECT_EQ(Copy(lo.x), -5);
    EXPECT_EQ(Copy(hi.x), 15);
    EXPECT_EQ(Copy(hi.y), 9);

    auto line = LineDesc(0, 0, 1, 1);
    VecObjectHeader hl{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_LINE, &line, &hl)), 1);
    // A type without an outline and a null header both answer null, so callers have to test the
    // pointer before reading the count.
    EXPECT_EQ(Copy(VecObjectGetPath(&doc, &hl)), nullptr);
    EXPECT_EQ(Copy(VecObjectGetPath(&doc, nullptr)), nullptr);
}

// GetPath reads every type's outline column: no row may leave it empty, and
// only the curved types hand out an outline there.
TEST(CurvedOutlineColumn, EveryRowFillsIt) {
    for (int type = 1; type < VEC_OBJ_TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        const VecOutlineOp outline = VecOps(type).outline;
        ASSERT_NE(outline, nullptr);
        // Comparing the two answers catches both mistakes: a curved type with another function in
        // its row, and another type with the curved function.
        EXPECT_EQ(outline == VecCurvedOutline, VecIsCurvedType(type));
    }
}

TEST_F(VectorDoc, SetDataRebuildsTheOutlineOnlyForNewNumbers) {
    auto d = EllipseDesc(10, 4);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ELLIPSE, &d, &h)), 1);
    // The address is kept only to be compared. A later rebuild may replace the array, so the
    // points must not be read through it after that.
    const VecVertex* points = VecObjectGetPath(&doc, &h)->points;
    d.pen = SolidPen(0x99);
    ASSERT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_ELLIPSE, &d)), 1);
    EXPECT_EQ(Copy(VecObjectGetPath(&doc, &h)->points), points);
    d.radiusX = 20;
    ASSERT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_ELLIPSE, &d)), 1);
    // The address says nothing reliable after a rebuild, because a new array can land where the
    // old one was. The bounds show the change instead.
    const VecVertex hi = Record(h)->boundsMax;
    EXPECT_EQ(Copy(hi.x), 20);
    auto back = BlankDesc<VecEllipseDesc>(VEC_OBJ_ELLIPSE);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_ELLIPSE, &back)), 1);
    EXPECT_EQ(Copy(back.radiusX), 20);
    EXPECT_EQ(Copy(back.pen.color), 0x99u);
}

TEST_F(VectorDoc, UniformScaleKeepsTheEllipseAndOtherScalesMakeAPathOnce) {
    auto d = EllipseDesc(10, 4, {100, 50, 0, 0});
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ELLIPSE, &d, &h)), 1);
    const VecVertex twice{2, 2, 2, 0};
    // With no pivot given the scale works about the object's own centre: the radii double to 20
    // and 8, the centre stays at x = 100, and the left edge moves to 100 - 20 = 80.
    ASSERT_EQ(Copy(VecScale(&doc, &twice, &h, nullptr, 1)), 1);
    auto back = BlankDesc<VecEllipseDesc>(VEC_OBJ_ELLIPSE);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_ELLIPSE, &back)), 1);
    EXPECT_EQ(Copy(back.radiusX), 20);
    EXPECT_EQ(Copy(back.radiusY), 8);
    EXPECT_EQ(Copy(back.centre).x, 100);
    const VecVertex lo = Record(h)->boundsMin;
    EXPECT_EQ(Copy(lo.x), 80);

    // Scaled about the centre (100, 50): x by 2 once, not twice.
    const VecVertex wide{2, 1, 1, 0};
    // The radius of 20 becomes 40, so x runs from 60 to 140. Had the factor been applied to both
    // the numbers and the outline, the radius would be 80 and the left edge 20.
    ASSERT_EQ(Copy(VecScale(&doc, &wide, &h, nullptr, 1)), 1);
    const VecObjectRecord* r = Record(h);
    ASSERT_EQ(Copy(r->header.type), VEC_OBJ_PATH);
    auto path = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    // The object is now a path and has to be read with the path's type and description.
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_PATH, &path)), 1);
    ASSERT_EQ(Copy(path.count), 13);
    VecVertex* p = path.points;
    // Points 0, 3 and 6 are where the quarter curves meet: the left end, the lowest y (50 - 8 =
    // 42) and the right end.
    EXPECT_NEAR(Copy(p[0].x), 60, 1e-9);
    EXPECT_NEAR(Copy(p[6].x), 140, 1e-9);
    EXPECT_NEAR(Copy(p[3].y), 42, 1e-9);
    EXPECT_EQ(Copy(path.pen.color), 0x10u);
    EXPECT_EQ(Copy(path.brush.gdi.lbColor), 0x20u);
    const VecVertex plo = r->boundsMin, phi = r->boundsMax;
    EXPECT_NEAR(Copy(plo.x), 60, 1e-9);
    EXPECT_NEAR(Copy(phi.x), 140, 1e-9);
    // GetData handed out arrays along with the path's numbers, and the caller has to release them.
    VecObjectFreeData(VEC_OBJ_PATH, &path);
}

TEST_F(VectorDoc, HandlerMovingItsOwnPointsBuildsThePathFromMovedOutline) {
    auto d = EllipseDesc(10, 10);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ELLIPSE, &d, &h)), 1);
    VecTransform t;
    const VecVertex scale{3, 1, 1, 0}, shift{5, 0, 0, 0};
    VecTransformBuild(&t, &scale, nullptr, &shift, nullptr);
    // Scale comes before shift: -10 * 3 + 5 = -25 and 10 * 3 + 5 = 35. The other order would put
    // the left edge at (-10 + 5) * 3 = -15.
    ASSERT_EQ(Copy(VecObjectTransform(&doc, &t, &h, 1)), 1);
    const VecObjectRecord* r = Record(h);
    ASSERT_EQ(Copy(r->header.type), VEC_OBJ_PATH);
    const VecVertex lo = r->boundsMin, hi = r->boundsMax;
    EXPECT_NEAR(Copy(lo.x), -25, 1e-9);
    EXPECT_NEAR(Copy(hi.x), 35, 1e-9);
    EXPECT_NEAR(Copy(hi.y), 10, 1e-9);
}

TEST_F(VectorDoc, TurnsAboutZKeepShapesWherePossible) {
    auto e = EllipseDesc(10, 4);
    VecObjectHeader he{}, he45{}, hp{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ELLIPSE, &e, &he)), 1);
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ELLIPSE, &e, &he45)), 1);
    auto pie = PieDesc(VEC_OBJ_PIE, 350, 90);
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_PIE, &pie, &hp)), 1);

    const VecVertex quarter{0, 0, 90, 0}, eighth{0, 0, 45, 0}, thirty{0, 0, 30, 0};
    ASSERT_EQ(Copy(VecRotate(&doc, &quarter, &he, nullptr, 1)), 1);
    auto back = BlankDesc<VecEllipseDesc>(VEC_OBJ_ELLIPSE);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &he, VEC_OBJ_ELLIPSE, &back)), 1);
    // A quarter turn lays one axis on the other, so swapping the radii is enough and the object
    // stays an ellipse.
    EXPECT_EQ(Copy(back.radiusX), 4);
    EXPECT_EQ(Copy(back.radiusY), 10);
    const VecVertex hi = Record(he)->boundsMax;
    EXPECT_NEAR(Copy(hi.y), 10, 1e-9);

    ASSERT_EQ(Copy(VecRotate(&doc, &eighth, &he45, nullptr, 1)), 1);
    // The description has two radii and no tilt, so an ellipse at 45 degrees can only be kept as a
    // path.
    EXPECT_EQ(Copy(Record(he45)->header.type), VEC_OBJ_PATH);

    ASSERT_EQ(Copy(VecRotate(&doc, &thirty, &hp, nullptr, 1)), 1);
    ASSERT_EQ(Copy(Record(hp)->header.type), VEC_OBJ_PIE);
    auto pieBack = BlankDesc<VecPieChordDesc>(VEC_OBJ_PIE);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &hp, VEC_OBJ_PIE, &pieBack)), 1);
    // A pie is round and any turn about z only moves its start: 350 + 30 = 380, stored as 20.
    EXPECT_NEAR(Copy(pieBack.startAngle), 20, 1e-9);
}

// Numbers that are not numbers never reach the document; sizes that are
// merely odd are kept as given.
TEST_F(VectorDoc, CurvedStoreRefusesNonFiniteShapes) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // The fourth row has finite numbers only, but 1e308 + 1e308 passes the largest double and the
    // outline would be infinite. The last row stays finite at 2e300 and is accepted, as are zero
    // and negative radii.
    const struct {
        double rx, ry;
        VecVertex centre;
        int result;
    } cases[] = {
        {nan, 4, {0, 0, 0, 0}, -13},  {10, inf, {0, 0, 0, 0}, -13},     {1, 1, {nan, 0, 0, 0}, -13},
        {1e308, 1e308, {1e308, 0, 0, 0}, -13}, {0, 0, {0, 0, 0, 0}, 1}, {-5, 3, {0, 0, 0, 0}, 1},
        {1e300, 1e300, {1e300, -1e300, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        auto d = EllipseDesc(c.rx, c.ry, c.centre);
        VecObjectHeader h{};
        // Counted anew for each row, since shapes accepted earlier stay in the document and hold
        // their points.
        const int points = doc.pool.points.live;
        EXPECT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ELLIPSE, &d, &h)), c.result) << c.rx;
        if (c.result != 1) {
            EXPECT_EQ(Copy(doc.pool.points.live), points);
        }
    }
    // Infinite angles do not refuse the arc as infinite radii refuse an ellipse; both are stored
    // as 0.
    auto arc = ArcDesc(inf, -inf);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ARC, &arc, &h)), 1);
    auto back = BlankDesc<VecArcDesc>(VEC_OBJ_ARC);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_ARC, &back)), 1);
    EXPECT_EQ(Copy(back.startAngle), 0);
    EXPECT_EQ(Copy(back.sweepAngle), 0);
}

TEST_F(VectorDoc, FailedCurvedStoresLeakNothing) {
    auto pie = PieDesc(VEC_OBJ_PIE, 10, 200);
    // Each round fails one later allocation, until n lies past the last one the add makes and the
    // add succeeds.
    for (int n = 1;; ++n) {
        VecObjectHeader h{};
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        const int r = VecObjectAdd(&doc, &layer, VEC_OBJ_PIE, &pie, &h);
        // Failing is switched off before anything else runs, so that only the add meets it.
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        if (r == 1) break;
        EXPECT_EQ(Copy(r), -1) << "allocation " << n;
        EXPECT_EQ(Copy(doc.pool.points.live), 0);
        // Ends the test if the add never succeeds, which would otherwise loop forever.
        ASSERT_LT(Copy(n), 50);
    }
}

TEST_F(VectorDoc, FailedRebuildKeepsTheNewNumbersAndAnEmptyOutline) {
    auto d = EllipseDesc(10, 4);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_ELLIPSE, &d, &h)), 1);
    d.radiusX = 30;
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_ELLIPSE, &d)), -1);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    // The outline is an empty list here, not null as for a type without one.
    EXPECT_EQ(Copy(VecObjectGetPath(&doc, &h)->count), 0);
    const VecVertex hi = Record(h)->boundsMax;
    EXPECT_EQ(Copy(hi.x), 10);  // the bounds are those of the last outline
    auto back = BlankDesc<VecEllipseDesc>(VEC_OBJ_ELLIPSE);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_ELLIPSE, &back)), 1);
    EXPECT_EQ(Copy(back.radiusX), 30);
    // The numbers already match the stored ones, so this answers 1 but leaves the outline empty.
    // Only a changed number, such as the radius below, brings the 13 points back.
    ASSERT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_ELLIPSE, &back)), 1);  // same numbers: no rebuild
    back.radiusY = 5;
    ASSERT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_ELLIPSE, &back)), 1);
    EXPECT_EQ(Copy(VecObjectGetPath(&doc, &h)->count), 13);
}
