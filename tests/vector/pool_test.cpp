/*
 * Checks the document's pools of points, pens, brushes, fonts and bitmaps, whose entries are
 * counted by reference and found by index. Adding a value looks for an equal entry before making a
 * new one, with exceptions for some kinds, and an entry dies with its last reference. Some tests
 * call the pool directly and others go through adding and deleting objects, comparing counts
 * before and after. Tests that make an allocation fail switch the failure off again before they
 * look at the result.
 */
#include "vector/objects.h"
#include "vector/pool.h"
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector_fixture.h"

TEST_F(VectorDoc, PointSharingFollowsTheSetting) {
    const VecVertex p{1, 2, 0, 0};
    int32_t idx[2];
    ASSERT_EQ(VecPoolAddPoints(&doc, 1, &p, &idx[0]), 1);
    ASSERT_EQ(VecPoolAddPoints(&doc, 1, &p, &idx[1]), 1);
    // Equal points get separate entries until the setting is cleared below.
    EXPECT_NE(+(idx[0]), +(idx[1]));
    doc.pointSharingOff = 0;
    int32_t shared[2];
    // The two differ in the sign of a zero, so their bytes differ while their values are equal.
    // Sharing them shows that points are compared as numbers.
    const VecVertex q{5, 6, -0.0, 0}, q2{5, 6, 0.0, 0};
    ASSERT_EQ(VecPoolAddPoints(&doc, 1, &q, &shared[0]), 1);
    ASSERT_EQ(VecPoolAddPoints(&doc, 1, &q2, &shared[1]), 1);
    EXPECT_EQ(+(shared[0]), +(shared[1]));
    EXPECT_EQ(Refs(VEC_POOL_POINT, shared[0]), 2);
    // The -1 arguments stand for pool entries the set does not have. The second call names one
    // index twice and so gives back both of its references.
    VecPoolReleaseSet(&doc, 2, idx, -1, -1, -1, -1, 0);
    VecPoolReleaseSet(&doc, 2, shared, -1, -1, -1, -1, 0);
    EXPECT_EQ(+(doc.pool.points.live), 0);
}

TEST_F(VectorDoc, EqualPensShareUntilLastRelease) {
    auto a = RectDesc(0, 0, 1, 1, 0x123456), b = RectDesc(2, 2, 3, 3, 0x123456);
    VecObjectHeader ha, hb;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &a, &ha), 1);
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &b, &hb), 1);
    EXPECT_EQ(+(doc.pool.pens.live), 1);
    EXPECT_EQ(+(doc.pool.brushes.live), 1);
    EXPECT_EQ(Refs(VEC_POOL_PEN, 0), 2);
    ASSERT_EQ(VecObjectDelete(&doc, &ha, 0), 1);
    EXPECT_EQ(Refs(VEC_POOL_PEN, 0), 1);
    ASSERT_EQ(VecObjectDelete(&doc, &hb, 0), 1);
    // Two rectangles held the pen, and the slot dies with the second delete, not the first.
    EXPECT_FALSE(VecSlotArrayIsLive(&doc.pool.pens, 0));
    // A new pen after the release goes to a new slot, never the freed one.
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &a, &ha), 1);
    VecRectDesc out{};
    ASSERT_EQ(VecObjectGetData(&doc, &ha, VEC_OBJ_RECTANGLE, &out), 1);
    EXPECT_EQ(+(out.pen.color), 0x123456u);
    // The used count takes in the dead slot 0 as well as the new pen's slot 1, so it reads 2 with
    // one pen alive.
    EXPECT_EQ(+(doc.pool.pens.used), 2);
}

TEST_F(VectorDoc, PenRulesForUserStylesAndDashes) {
    VecPen pen = SolidPen(0);
    pen.extended = 1;
    struct Case {
        int style, count, result;
    } cases[] = {{7, 0, -13}, {7, 9, -13}, {0x10207, 9, -13}, {0x10207, 8, 1}, {7, 1, 1}, {1, 20, 1}};
    for (const Case& c : cases) {
        pen.style = c.style;
        pen.styleCount = c.count;
        const int r = VecPoolAddPen(&doc, &pen);
        // A good pen returns its index, which varies, so any result from 0 up is folded to 1
        // before the comparison.
        EXPECT_EQ(r >= 0 ? 1 : r, c.result) << c.style << "/" << c.count;
    }
    // Pens that differ only in a later dash entry are kept apart.
    VecPen x = SolidPen(0), y;
    x.extended = 1;
    x.style = 7;
    x.styleCount = 2;
    x.styleEntries[0] = 5;
    x.styleEntries[1] = 3;
    y = x;
    y.styleEntries[1] = 10;
    EXPECT_NE(VecPoolAddPen(&doc, &x), VecPoolAddPen(&doc, &y));
    // The extended flag is part of equality.
    VecPen simple = SolidPen(0x10), ext = simple;
    ext.extended = 1;
    EXPECT_NE(VecPoolAddPen(&doc, &simple), VecPoolAddPen(&doc, &ext));
    VecPen out;
    EXPECT_EQ(VecPoolGetPen(&doc, 99, &out), VEC_ERR_BAD_PEN);
    EXPECT_EQ(VecPoolRef(&doc, 5, 0, 1), VEC_ERR_BAD_TYPE);
}

TEST_F(VectorDoc, BrushKindsMustMatchAndPatternsAreNotShared) {
    VecBrush gdi = SolidBrush(0x000102);
    VecBrush gradient{};
    gradient.size = sizeof gradient;
    gradient.kind = VEC_BRUSH_GRADIENT;
    std::memcpy(&gradient.gradient, &gdi.gdi, sizeof gdi.gdi);  // same leading bytes
    // The leading bytes agree, so the kind has to be part of the comparison or a gradient would
    // come back as a plain brush.
    EXPECT_NE(VecPoolAddBrush(&doc, &gdi), VecPoolAddBrush(&doc, &gradient));
    EXPECT_EQ(VecPoolAddBrush(&doc, &gradient), VecPoolAddBrush(&doc, &gradient));
    VecBrush pattern = SolidBrush(0);
    pattern.gdi.lbStyle = BS_PATTERN;
    // Two adds of one BS_PATTERN brush make two entries although every field is equal. The polygon
    // pattern further down is shared.
    EXPECT_NE(VecPoolAddBrush(&doc, &pattern), VecPoolAddBrush(&doc, &pattern));

    POINT pts[2] = {{1, 2}, {3, 4}};
    VecBrush cells{};
    cells.size = sizeof cells;
    cells.kind = VEC_BRUSH_PATTERN;
    cells.pattern.patternKind = VEC_PATTERN_POLYGON;
    cells.pattern.pointCount = 2;
    cells.pattern.points = pts;
    const int first = VecPoolAddBrush(&doc, &cells);
    EXPECT_EQ(VecPoolAddBrush(&doc, &cells), first);
    // A last argument of 1 takes a reference and 0 gives it back. Holding one keeps the entry
    // alive while its points are examined.
    ASSERT_EQ(VecPoolRef(&doc, VEC_POOL_BRUSH, first, 1), 1);
    VecBrush stored;
    ASSERT_EQ(VecPoolGetBrush(&doc, first, &stored, nullptr, nullptr), 1);
    EXPECT_NE(+(stored.pattern.points), pts);  // its own copy, freed with the last reference
    ASSERT_EQ(VecPoolRef(&doc, VEC_POOL_BRUSH, first, 0), 1);
}

namespace {
int RefuseFont(VectorDocument*, LOGFONTA*, void*) { return 0; }
// The callback may change the font in place; returning 1 accepts it as it then stands.
int RenameFont(VectorDocument*, LOGFONTA* f, void*) {
    std::strcpy(f->lfFaceName, "Sans");
    return 1;
}
}  // namespace

TEST_F(VectorDoc, FontCallbackDecidesNewFontsOnly) {
    VecFont font{};
    font.size = sizeof font;
    font.font.lfHeight = 12;
    std::strcpy(font.font.lfFaceName, "Arial");
    doc.fontCallback = RefuseFont;
    EXPECT_EQ(VecPoolAddFont(&doc, &font), 0);
    doc.fontCallback = nullptr;
    const int index = VecPoolAddFont(&doc, &font);
    ASSERT_GE(index, 0);
    doc.fontCallback = RefuseFont;
    EXPECT_EQ(VecPoolAddFont(&doc, &font), index);
    doc.fontCallback = RenameFont;
    // Arial was added above, yet this add yields the renamed font, so the callback is asked here
    // too and its edit decides what is stored.
    const int renamed = VecPoolAddFont(&doc, &font);
    VecFont out;
    ASSERT_EQ(VecPoolGetFont(&doc, renamed, &out), 1);
    EXPECT_STREQ(out.font.lfFaceName, "Sans");
    doc.fontCallback = nullptr;
}

TEST_F(VectorDoc, FailedAddLeavesCountsAsBefore) {
    auto a = RectDesc(0, 0, 1, 1);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &a, &h), 1);
    const int pens = Refs(VEC_POOL_PEN, 0);
    // These counts are the baseline that the failures below must come back to.
    const int points = doc.pool.points.live, objects = static_cast<VecContainer*>(VecSlotArrayGet(&doc.layers, 0))->objects.live;
    auto bad = a;
    bad.pen.extended = 1;
    bad.pen.style = 7;
    bad.pen.styleCount = 9;
    EXPECT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &bad, &h), FLT_ERR_BAD_ARGUMENT);
    // Every allocation of a store failing in turn leaves the same counts.
    for (int n = 1; n <= 4; ++n) {
        // The position, pen and brush are all new, so the add has entries of its own to create and
        // then to undo.
        auto fresh = RectDesc(5, 5, 6, 6, 0xABCDEF);
        fresh.brush = SolidBrush(0x777777);
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        const int r = VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &fresh, &h);
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        // Success means that the add needs fewer than n allocations. Leaving here also skips the
        // checks below, which would not hold once new points are live.
        if (r == 1) break;
        EXPECT_EQ(r, FLT_ERR_NO_MEMORY);
        EXPECT_EQ(Refs(VEC_POOL_PEN, 0), pens);
        EXPECT_EQ(+(doc.pool.points.live), points);
    }
    EXPECT_EQ(Refs(VEC_POOL_PEN, 0), pens);
    // The loop may have ended in a successful add, so the number of objects may have grown.
    EXPECT_GE(+(VecLayerAt(&doc, 0)->objects.live), objects);
}

TEST_F(VectorDoc, ReplacePointsOnlyWhenTheyDiffer) {
    const VecVertex pts[2] = {{0, 0, 0, 0}, {1, 1, 0, 0}};
    int32_t idx[2];
    ASSERT_EQ(VecPoolAddPoints(&doc, 2, pts, idx), 1);
    // Starting at -1 shows that the call itself writes the 0.
    int changed = -1;
    const int32_t before[2] = {idx[0], idx[1]};
    EXPECT_EQ(VecPoolReplacePoints(&doc, 2, pts, idx, &changed), 1);
    EXPECT_EQ(changed, 0);
    const VecVertex moved[2] = {{0, 0, 0, 0}, {2, 2, 0, 0}};
    EXPECT_EQ(VecPoolReplacePoints(&doc, 2, moved, idx, &changed), 1);
    EXPECT_EQ(changed, 1);
    // One moved point replaces the whole set: the first point is the same as before but still gets
    // a new index, and the old entries are released.
    EXPECT_NE(+(idx[0]), +(before[0]));
    EXPECT_FALSE(VecSlotArrayIsLive(&doc.pool.points, before[1]));
    VecPoolReleaseSet(&doc, 2, idx, -1, -1, -1, -1, 0);
}

TEST_F(VectorDoc, BitmapCopyFailureLeavesEveryCount) {
    auto raster = BlankDesc<VecRasterDesc>(VEC_OBJ_RASTER);
    raster.corner2 = {10, 10, 0, 0};
    raster.bitmap.size = sizeof raster.bitmap;
    ASSERT_EQ(KernelBitmapInit(&raster.bitmap.desc, 164, 4, 4, 24), 1);
    // The caller's pixels are allocated before the failure is armed, so they are not counted
    // towards the third allocation.
    ASSERT_EQ(KernelBitmapAllocData(&raster.bitmap.desc, 1), 1);
    PlatformTestFailAllocation(AllocSource::Kernel, 3);  // after the two points: the pixel copy
    VecObjectHeader h;
    const int r = VecObjectAdd(&doc, nullptr, VEC_OBJ_RASTER, &raster, &h);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    EXPECT_EQ(r, FLT_ERR_NO_MEMORY);
    // The two corner points were already in the pool when the copy failed, so a count of 0 shows
    // that they were given back.
    EXPECT_EQ(+(doc.pool.points.live), 0);
    EXPECT_EQ(+(doc.pool.bitmaps.live), 0);
    // The pixels still belong to the caller, as the add works on a copy, so the test frees them.
    KernelBitmapFree(&raster.bitmap.desc);
}
