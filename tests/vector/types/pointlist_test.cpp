// Polyline, polybezier, path and spline objects.
#include <cmath>
#include <vector>

#include "support/packed.h"
#include "vector/objects.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/types/path_lists.h"
#include "vector/types/pointlist.h"
#include "vector/vector_fixture.h"
#include "vector/view.h"

namespace {

// Exercises the point-list objects through a document: add, read back, replace, rotate, change
// attributes and delete. The helpers build descriptions that only point at the test's own arrays,
// so an edit to an array after the helper ran still reaches the next call. The document keeps its
// points in a shared pool, which a record reaches by index, so the tests compare pool, record
// bounds and returned descriptions with each other. The live count of the pool serves as the leak
// check. A call answers 1 on success, -13 for a refused description and -1 when an allocation
// fails.
VecPathDesc PathDesc(VecVertex* points, uint8_t* types, int count) {
    auto d = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    d.points = points;
    d.types = types;
    d.count = count;
    d.pen = SolidPen(0x10);
    d.brush = SolidBrush(0x20);
    return d;
}

// The type parameter lets the same description serve a polybezier, which uses the same fields. The
// points are borrowed, not copied, so the array has to outlive every call that takes the
// description.
VecPolylineDesc PolylineDesc(VecVertex* points, int count, int type = VEC_OBJ_POLYLINE) {
    auto d = BlankDesc<VecPolylineDesc>(type);
    d.points = points;
    d.count = count;
    d.pen = SolidPen(0x10);
    return d;
}

}  // namespace

TEST_F(VectorDoc, PointListsWithoutPointsAreStoredAndReadBackEmpty) {
    VecObjectHeader line{}, path{};
    auto polyline = PolylineDesc(nullptr, 0);
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_POLYLINE, &polyline, &line)), 1);
    auto empty = PathDesc(nullptr, nullptr, 0);
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_PATH, &empty, &path)), 1);
    // With no points there is nothing to enclose, and the bounds have to come out as zero rather
    // than as the untouched start values of a minimum and maximum search.
    const VecVertex lo = Record(line)->boundsMin, hi = Record(line)->boundsMax;
    EXPECT_EQ(Copy(lo.x), 0);
    EXPECT_EQ(Copy(hi.y), 0);

    auto back = BlankDesc<VecPolylineDesc>(VEC_OBJ_POLYLINE);
    // The count is set to 7 beforehand so that the 0 expected below proves GetData writes the
    // field even for an empty list.
    back.count = 7;
    EXPECT_EQ(Copy(VecObjectGetData(&doc, &line, VEC_OBJ_POLYLINE, &back)), 1);
    EXPECT_EQ(Copy(back.count), 0);
    EXPECT_EQ(Copy(back.points), nullptr);
    auto pathBack = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    EXPECT_EQ(Copy(VecObjectGetData(&doc, &path, VEC_OBJ_PATH, &pathBack)), 1);
    EXPECT_EQ(Copy(pathBack.count), 0);
    EXPECT_EQ(Copy(pathBack.types), nullptr);
    EXPECT_EQ(Copy(VecObjectDelete(&doc, &line, 0)), 1);
    EXPECT_EQ(Copy(VecObjectDelete(&doc, &path, 0)), 1);
}

TEST_F(VectorDoc, PathRoundTripsItsPointsTypesPenAndBrush) {
    VecVertex pts[5] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {5, 15, 0, 0}, {0, 10, 0, 0}};
    // After the starting entry, the three 4s belong together as one Bezier: two control points and
    // the end point. The last entry adds the fifth point.
    uint8_t types[5] = {2, 4, 4, 4, 3};  // the first becomes a move to
    auto d = PathDesc(pts, types, 5);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_PATH, &d, &h)), 1);
    // Adding writes the corrected first type into the caller's array as well as into the record.
    // SetData differs here: it corrects only the stored copy.
    EXPECT_EQ(Copy(types[0]), 6);
    const VecPathPart part = VecPathPartOf(Record(h));
    EXPECT_EQ(Copy(part.types[0]), 6);

    auto back = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_PATH, &back)), 1);
    ASSERT_EQ(Copy(back.count), 5);
    VecVertex* bp = back.points;
    uint8_t* bt = back.types;
    // The arrays handed back are separate from the ones passed in, and the caller releases them
    // with VecObjectFreeData.
    EXPECT_NE(Copy(bt), types);
    EXPECT_EQ(Copy(std::vector<int>(bt, bt + 5)), (std::vector<int>{6, 4, 4, 4, 3}));
    EXPECT_EQ(Copy(bp[3].y), 15);
    EXPECT_EQ(Copy(back.pen.color), 0x10u);
    EXPECT_EQ(Copy(back.brush.gdi.lbColor), 0x20u);
    const VecVertex hi = Record(h)->boundsMax;
    EXPECT_EQ(Copy(hi.y), 15);  // control points count too

    VecPathList list;
    // The record holds only pool indexes. This call resolves them into coordinates, so entry 2
    // must show x = 10 again. The list is a further allocation with its own release function.
    ASSERT_EQ(Copy(VecPathListFromPathRecord(&doc, Record(h), &list)), 1);
    EXPECT_EQ(Copy(list.count), 5);
    EXPECT_EQ(Copy(list.points[2].x), 10);
    VecPathListFree(&list);
    VecObjectFreeData(VEC_OBJ_PATH, &back);
}

// A description whose count or types do not fit the stored object changes
// nothing, and the caller's description is not written into.
TEST_F(VectorDoc, SetDataRefusesWhatTheStoredListCannotHold) {
    VecVertex pts[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    uint8_t types[4] = {6, 2, 2, 3};
    auto d = PathDesc(pts, types, 4);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_PATH, &d, &h)), 1);
    // The index of the first point is remembered so that the checks below can tell whether a
    // refused call swapped the pool entry or changed its coordinates.
    const int32_t* indexes = VecPathPartOf(Record(h)).pointIndexes;
    const int32_t firstIndex = indexes[0];

    VecVertex more[6] = {};
    // The types array has 4 entries although the count says 6, so the count must be refused before
    // the types are walked.
    auto wrongCount = PathDesc(more, types, 6);
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_PATH, &wrongCount)), -13);
    uint8_t badTypes[4] = {2, 2, 4, 4};  // a Bezier to without its three entries
    auto wrongTypes = PathDesc(pts, badTypes, 4);
    // This writes through to pts[0], giving the refused description a coordinate that differs from
    // the stored one. If the points were copied before the types were checked, the pool would show
    // 99 instead of 0.
    wrongTypes.points[0].x = 99;
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_PATH, &wrongTypes)), -13);
    EXPECT_EQ(Copy(badTypes[0]), 2);
    EXPECT_EQ(Copy(VecPathPartOf(Record(h)).pointIndexes[0]), firstIndex);
    EXPECT_EQ(Copy(VecPoolPointAt(&doc, firstIndex)->x), 0);

    // The leading 2 is acceptable because a first entry is always stored as 6. The caller's array
    // must still read 2 afterwards, while the record reads 6.
    uint8_t fine[4] = {2, 2, 2, 3};
    pts[0].x = -5;
    auto ok = PathDesc(pts, fine, 4);
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_PATH, &ok)), 1);
    EXPECT_EQ(Copy(fine[0]), 2);
    EXPECT_EQ(Copy(VecPathPartOf(Record(h)).types[0]), 6);
    // The stored bounds must follow the replaced points, so the new minimum is the -5 just set.
    const VecVertex lo = Record(h)->boundsMin;
    EXPECT_EQ(Copy(lo.x), -5);

    VecVertex three[3] = {};
    auto polyline = PolylineDesc(three, 3);
    VecObjectHeader p{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_POLYLINE, &polyline, &p)), 1);
    // A smaller count is refused too: three stored points can only be replaced by exactly three.
    auto shorter = PolylineDesc(three, 2);
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &p, VEC_OBJ_POLYLINE, &shorter)), -13);
}

TEST_F(VectorDoc, SplineBoundsEncloseTheSampledCurve) {
    VecVertex pts[3] = {{0, 0, 0, 0}, {10, 10, 0, 0}, {20, 10, 0, 0}};
    auto d = BlankDesc<VecSplineDesc>(VEC_OBJ_SPLINE);
    d.points = pts;
    d.count = 3;
    d.pen = SolidPen(0);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_SPLINE, &d, &h)), 1);
    const VecVertex lo = Record(h)->boundsMin, hi = Record(h)->boundsMax;
    // The highest input point has y = 10, but the curve overshoots it, so bounds taken from the
    // points alone would fail. For comparison, a natural cubic through 0, 10, 10 at even steps
    // peaks near 10.96. A range is checked because samples need not hit the peak exactly.
    EXPECT_GT(Copy(hi.y), 10.9);
    EXPECT_LT(Copy(hi.y), 11.0);
    EXPECT_EQ(Copy(lo.y), 0);

    auto back = BlankDesc<VecSplineDesc>(VEC_OBJ_SPLINE);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_SPLINE, &back)), 1);
    EXPECT_EQ(Copy(back.count), 3);
    VecObjectFreeData(VEC_OBJ_SPLINE, &back);
    // Only the flag changes; the points stay the same. The bounds must therefore be recomputed for
    // the other kind of curve, not kept from the first store.
    d.flags = VEC_SPLINE_QUADRATIC;
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_SPLINE, &d)), 1);
    const VecVertex quadHi = Record(h)->boundsMax;
    EXPECT_LE(Copy(quadHi.y), 10);  // a B-spline stays inside its control polygon
}

TEST_F(VectorDoc, TurnedPathBoundsEncloseEveryPoint) {
    VecVertex pts[4] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}};
    uint8_t types[4] = {6, 2, 2, 3};
    auto d = PathDesc(pts, types, 4);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_PATH, &d, &h)), 1);
    // The angles are in degrees, one for each axis, so this turns the square by 45 degrees in the
    // plane.
    const VecVertex turn{0, 0, 45, 0};
    ASSERT_EQ(Copy(VecRotate(&doc, &turn, &h, nullptr, 1)), 1);
    const VecPathPart part = VecPathPartOf(Record(h));
    const VecVertex lo = Record(h)->boundsMin, hi = Record(h)->boundsMax;
    for (int i = 0; i < 4; ++i) {
        const VecVertex* p = VecPoolPointAt(&doc, part.pointIndexes[i]);
        // The tolerance absorbs rounding between the pool coordinates and the bounds.
        EXPECT_GE(Copy(p->x), lo.x - 1e-9);
        EXPECT_LE(Copy(p->x), hi.x + 1e-9);
        EXPECT_GE(Copy(p->y), lo.y - 1e-9);
        EXPECT_LE(Copy(p->y), hi.y + 1e-9);
    }
    // The square has sides of 10, so after 45 degrees its width is its diagonal, about 14.14.
    EXPECT_NEAR(Copy(hi.x - lo.x), 10 * std::sqrt(2.0), 1e-9);  // exact, not a box of a box
}

TEST_F(VectorDoc, FailedPointListStoresLeakNothing) {
    VecVertex pts[4] = {{0, 0, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}, {3, 1, 0, 0}};
    uint8_t types[4] = {6, 2, 2, 2};
    auto path = PathDesc(pts, types, 4);
    auto bezier = PolylineDesc(pts, 4, VEC_OBJ_POLYBEZIER);
    auto spline = BlankDesc<VecSplineDesc>(VEC_OBJ_SPLINE);
    spline.points = pts;
    spline.count = 4;
    const std::pair<int, void*> descs[] = {{VEC_OBJ_PATH, &path}, {VEC_OBJ_POLYBEZIER, &bezier},
                                           {VEC_OBJ_SPLINE, &spline}};
    for (const auto& [type, desc] : descs) {
        // Each round makes a later allocation fail. Once n exceeds the number of allocations an
        // add needs, the add succeeds and the loop ends, so every failure point before that has
        // been visited.
        for (int n = 1;; ++n) {
            VecObjectHeader h{};
            PlatformTestFailAllocation(AllocSource::Kernel, n);
            const int r = VecObjectAdd(&doc, &layer, type, desc, &h);
            // The failure is switched off before anything else runs, so that the delete and the
            // test's own messages can allocate.
            PlatformTestFailAllocation(AllocSource::Kernel, 0);
            if (r == 1) {
                EXPECT_EQ(Copy(VecObjectDelete(&doc, &h, 0)), 1);
                break;
            }
            EXPECT_EQ(Copy(r), -1) << type << " allocation " << n;
            // Ends the test if the add never succeeds, since the loop has no other limit.
            ASSERT_LT(Copy(n), 50);
        }
    }
    // One check at the end covers the failed adds and the deletes of all three types: a single
    // point left behind by any of them keeps the count above zero.
    EXPECT_EQ(Copy(doc.pool.points.live), 0);
}

TEST_F(VectorDoc, NonFinitePointsNeverReachTheDocument) {
    VecVertex pts[4] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {3, 1, 0, 0}};
    uint8_t types[4] = {6, 2, 2, 2};
    auto path = PathDesc(pts, types, 4);
    auto polyline = PolylineDesc(pts, 4);
    auto spline = BlankDesc<VecSplineDesc>(VEC_OBJ_SPLINE);
    spline.points = pts;
    spline.count = 4;
    const std::pair<int, void*> descs[] = {{VEC_OBJ_PATH, &path}, {VEC_OBJ_POLYLINE, &polyline},
                                           {VEC_OBJ_SPLINE, &spline}};
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        // All three descriptions point at pts, so this one write spoils each of them.
        pts[2].y = bad;
        for (const auto& [type, desc] : descs)
            EXPECT_EQ(Copy(VecObjectAdd(&doc, &layer, type, desc, nullptr)), -13) << type << " " << bad;
    }
    // After nine refusals, three values for each of three types, no point may have entered the
    // pool.
    EXPECT_EQ(Copy(doc.pool.points.live), 0);
    // The check is for finiteness, not size, so a huge value has to be stored and show up in the
    // bounds.
    pts[2].y = 1e300;  // large but a number
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_POLYLINE, &polyline, &h)), 1);
    pts[2].y = std::nan("");
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_POLYLINE, &polyline)), -13);
    // The refused SetData must leave the old bounds in place, still 1e300 from the add.
    const VecVertex hi = Record(h)->boundsMax;
    EXPECT_EQ(Copy(hi.y), 1e300);
}

// SetAttrs goes through GetData, SetData and FreeData of the type.
TEST_F(VectorDoc, AttributesChangeThroughTheDescription) {
    VecVertex pts[3] = {{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 4, 0, 0}};
    uint8_t types[3] = {6, 2, 3};
    auto path = PathDesc(pts, types, 3);
    auto spline = BlankDesc<VecSplineDesc>(VEC_OBJ_SPLINE);
    spline.points = pts;
    spline.count = 3;
    spline.flags = VEC_SPLINE_QUADRATIC;
    VecObjectHeader hp{}, hs{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_PATH, &path, &hp)), 1);
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_SPLINE, &spline, &hs)), 1);
    // The live count is taken after both adds, as the reference for the last check: changing
    // attributes must neither add nor release points.
    const int points = doc.pool.points.live;
    // Colours are in COLORREF order with blue in the high byte, so 0xFF0000 is blue.
    VecPen blue = SolidPen(0xFF0000, 3);
    VecBrush green = SolidBrush(0x00FF00);
    for (VecObjectHeader* h : {&hp, &hs})
        EXPECT_EQ(Copy(VecObjectSetAttrs(&doc, h, nullptr, &blue, &green, nullptr, 0)), 1);
    auto pathBack = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &hp, VEC_OBJ_PATH, &pathBack)), 1);
    EXPECT_EQ(Copy(pathBack.pen.color), 0xFF0000u);
    EXPECT_EQ(Copy(pathBack.brush.gdi.lbColor), 0x00FF00u);
    VecObjectFreeData(VEC_OBJ_PATH, &pathBack);
    auto splineBack = BlankDesc<VecSplineDesc>(VEC_OBJ_SPLINE);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &hs, VEC_OBJ_SPLINE, &splineBack)), 1);
    EXPECT_EQ(Copy(splineBack.pen.width), 3);
    // The curve kind has to survive the round trip through the description; losing the flag would
    // silently change the shape.
    EXPECT_EQ(Copy(splineBack.flags), VEC_SPLINE_QUADRATIC);
    VecObjectFreeData(VEC_OBJ_SPLINE, &splineBack);
    EXPECT_EQ(Copy(doc.pool.points.live), points);  // nothing moved, nothing re-added
}
