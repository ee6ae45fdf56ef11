/*
 * Checks the vector transforms, from the bare matrix up to whole documents. The first three tests
 * work on a VecTransform alone. The later ones take the document of the VectorDoc fixture, fill it
 * through VecObjectAdd or VecGroupAddObject, change it with VecTranslate or VecRotate and read the
 * result back as object data, bounds, pool counts or view state. With a null object header, flags
 * 0 changes only the view transform and 1 bakes into the selected objects; with a header, the
 * named object itself changes. The closing tests cover the document extent, group bounds and
 * projection to device points.
 */
#include <cmath>

#include "vector/containers.h"
#include "vector/document.h"
#include "vector/geometry.h"
#include "vector/objects.h"
#include "vector/pool.h"
#include "vector/projection.h"
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector/transform.h"
#include "vector/view.h"
#include "vector_fixture.h"

namespace {
// Passes the same local vertex as output and input, so every use also relies on VecTransformApply
// reading its input before it overwrites it. The caller's point is untouched because p comes in by
// value.
VecVertex Apply(const VecTransform& t, VecVertex p) {
    VecTransformApply(&t, &p, &p);
    return p;
}
}  // namespace

// Row two pins the order of scale and origin: scaling by 2 about (10,10) takes (11,12) to
// 10+1*2=12 and 10+2*2=14. Row three pins the direction of a turn: 90 degrees about z takes (1,0)
// to (0,1).
TEST(VecTransform, BuildTable) {
    struct Case {
        VecVertex scale, rotation, translation, origin, in, out;
    } cases[] = {
        {{1, 1, 1, 0}, {0, 0, 0, 0}, {5, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {6, 1, 0, 0}},
        {{2, 2, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {10, 10, 0, 0}, {11, 12, 0, 0}, {12, 14, 0, 0}},
        {{1, 1, 1, 0}, {0, 0, 90, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        VecTransform t;
        VecTransformBuild(&t, &c.scale, &c.rotation, &c.translation, &c.origin);
        const VecVertex p = Apply(t, c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-12);
        EXPECT_NEAR(p.y, c.out.y, 1e-12);
        // The inverse brings the point back, also where a pivot swap is needed.
        VecTransformBuildInverse(&t);
        VecVertex back;
        VecTransformApplyInverse(&t, &back, &p);
        EXPECT_NEAR(back.x, c.in.x, 1e-9);
    }
}

// These turns can leave zeros on the diagonal of the matrix (90, 0, 90 just permutes the axes),
// where elimination without a row exchange would divide by zero. The three coordinates of the
// point differ in size or sign, so an inverse that mixes up axes can't pass.
TEST(VecTransform, InverseNeedsPivotForCombinedTurns) {
    for (const VecVertex rot : {VecVertex{30, 30, 90, 0}, VecVertex{45, 45, 90, 0}, VecVertex{90, 0, 90, 0}}) {
        VecTransform t;
        VecTransformBuild(&t, nullptr, &rot, nullptr, nullptr);
        VecTransformBuildInverse(&t);
        const VecVertex p{3, -4, 5, 0};
        VecVertex q = Apply(t, p), back;
        VecTransformApplyInverse(&t, &back, &q);
        EXPECT_NEAR(back.x, 3, 1e-9);
        EXPECT_NEAR(back.y, -4, 1e-9);
        EXPECT_NEAR(back.z, 5, 1e-9);
    }
}

// The normalised range keeps a full turn apart from none: 360 and 720 give 360, while 0 and -360
// give 0. Other angles are reduced, so -30 becomes 330 and 370 becomes 10, and infinities and NaN
// become 0.
TEST(VecTransform, AnglesAndRotationTests) {
    struct Case {
        double in, out;
    } angles[] = {{-30, 330}, {720, 360}, {360, 360}, {0, 0}, {-360, 0}, {370, 10},
                  {INFINITY, 0}, {-INFINITY, 0}, {NAN, 0}};
    for (const Case& c : angles) EXPECT_EQ(VecAngleNormalise(c.in), c.out) << c.in;
    // EXPECT_EQ treats -0.0 and 0 as equal, so the sign of the zero needs its own check.
    EXPECT_FALSE(std::signbit(VecAngleNormalise(-360)));
    // Subtracting 360 from 1e300 leaves a double unchanged, so a reduction by repeated steps would
    // not end. Only the range is checked, not a particular angle.
    const double huge = VecAngleNormalise(1e300);
    EXPECT_TRUE(huge > 0 && huge <= 360);
    VecTransform t{};
    double a = 350;
    t.rotation.z = 20;
    // The sum is normalised as well: 350 + 20 = 370, which comes back as 10.
    VecAnglePlusRotationZ(&t, &a);
    EXPECT_EQ(a, 10);
    t.rotation.z = 180;
    EXPECT_EQ(VecTransformIsRotated(&t, 1), 1);
    t.rotation.z = 270;
    EXPECT_EQ(VecTransformIsRotated(&t, 1), 0);
    t.rotation.x = 360;
    // The z angle is still 270 from the check before, so with 0 as the second argument neither
    // that nor the 360 on x counts as rotated.
    EXPECT_EQ(VecTransformIsRotated(&t, 0), 0);
    double s, c;
    // The comparison is exact on purpose: the cosine of M_PI / 2 in doubles is about 6e-17, not 0,
    // so quarter turns can't simply go through radians.
    VecSinCosDegrees(90, &s, &c);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(c, 0);
    VecSinCosDegrees(-90, &s, &c);
    EXPECT_EQ(s, -1);
}

// Baking walks objects, but the points belong to the pool and two objects may refer to the same
// one. This test holds the rule that such a point is moved a single time per bake.
TEST_F(VectorDoc, SharedPointMovesOnceAndMarksClear) {
    doc.pointSharingOff = 0;
    auto a = LineDesc(1, 1, 2, 2), b = LineDesc(1, 1, 3, 3);
    a.header.flags = b.header.flags = VEC_OBJ_FLAG_SELECTED;  // flags 1 bakes the selected objects
    VecObjectHeader ha, hb;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_LINE, &a, &ha), 1);
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_LINE, &b, &hb), 1);
    // Four end points give three pool entries because both lines start at (1,1). The unary plus
    // yields a temporary, so the macro's reference parameters don't bind to the field itself,
    // which a packed struct would not allow.
    ASSERT_EQ(+(doc.pool.points.live), 3);
    const VecVertex offset{5, 0, 0, 0};
    ASSERT_EQ(VecTranslate(&doc, &offset, nullptr, 1), 1);
    VecLineDesc out{};
    // Read through the second line, where a double move would show: the shared start must be
    // 1+5=6, not 11, and its own end 3+5=8.
    ASSERT_EQ(VecObjectGetData(&doc, &hb, VEC_OBJ_LINE, &out), 1);
    EXPECT_EQ(+(out.start.x), 6);
    EXPECT_EQ(+(out.end.x), 8);
    // The top bit of extra has to be clear again after the bake, in each slot up to used.
    for (int i = 0; i < doc.pool.points.used; ++i)
        EXPECT_EQ(+(static_cast<VecVertex*>(VecSlotArrayGet(&doc.pool.points, i))->extra & INT32_MIN), 0);
    VecVertex lo, hi;
    // The stored box of the first line must follow its points, although the shared one may have
    // been moved on behalf of the other line.
    ASSERT_EQ(VecObjectGetBounds(&doc, &ha, &lo, &hi, 0), 1);
    EXPECT_EQ(+(lo.x), 6);
    // Without a bake only the view transform changes.
    ASSERT_EQ(VecTranslate(&doc, &offset, nullptr, 0), 1);
    EXPECT_EQ(+(doc.viewTransform.translation.x), 5);
}

// Turning (0,0)-(10,0) by 90 degrees about the origin gives (0,0)-(0,10). The box has to be taken
// anew from the turned points, and its minimum must not end up above its maximum.
TEST_F(VectorDoc, RotatedBoundsEncloseTheObject) {
    auto line = LineDesc(0, 0, 10, 0);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_LINE, &line, &h), 1);
    const VecVertex turn{0, 0, 90, 0};
    const VecVertex origin{0, 0, 0, 0};
    ASSERT_EQ(VecRotate(&doc, &turn, &h, &origin, 1), 1);
    VecVertex lo, hi;
    ASSERT_EQ(VecObjectGetBounds(&doc, &h, &lo, &hi, 0), 1);
    EXPECT_NEAR(lo.x, 0, 1e-9);
    EXPECT_NEAR(hi.y, 10, 1e-9);
    EXPECT_GE(+(hi.x), +(lo.x));
}

// A rectangle is stored by two corners and can only describe sides parallel to the axes. A quarter
// turn keeps that form; at 30 degrees the record has to change its type in place while the object
// keeps its index and attributes.
TEST_F(VectorDoc, RectangleQuarterTurnStaysRectangleOtherTurnsBecomePolygon) {
    auto r = RectDesc(0, 0, 10, 20);
    r.header.rop2 = 9;
    r.header.userValue = 77;
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &r, &h), 1);
    const VecVertex quarter{0, 0, 90, 0};
    // A null origin turns the object about its own centre, here (5,10). The half sizes 5 and 10
    // change places, giving x from -5 to 15 and y from 5 to 15.
    ASSERT_EQ(VecRotate(&doc, &quarter, &h, nullptr, 1), 1);
    EXPECT_EQ(+(Record(h)->header.type), VEC_OBJ_RECTANGLE);
    VecVertex lo, hi;
    ASSERT_EQ(VecObjectGetBounds(&doc, &h, &lo, &hi, 0), 1);
    EXPECT_NEAR(lo.x, -5, 1e-9);
    EXPECT_NEAR(lo.y, 5, 1e-9);
    EXPECT_NEAR(hi.x, 15, 1e-9);
    EXPECT_NEAR(hi.y, 15, 1e-9);

    const VecVertex thirty{0, 0, 30, 0};
    ASSERT_EQ(VecRotate(&doc, &thirty, &h, nullptr, 1), 1);
    const VecObjectRecord* rec = Record(h);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(+(rec->header.type), VEC_OBJ_POLYGON);
    // The header the caller holds still says rectangle after the conversion, so its type has to be
    // brought in line before the data is asked for as a polygon.
    h.type = VEC_OBJ_POLYGON;
    auto poly = BlankDesc<VecPolygonDesc>(VEC_OBJ_POLYGON);
    ASSERT_EQ(VecObjectGetData(&doc, &h, VEC_OBJ_POLYGON, &poly), 1);
    EXPECT_EQ(+(poly.count), 4);
    EXPECT_EQ(+(poly.fillMode), 2);
    // Raster operation, user value and brush must survive the change of type, since the polygon
    // takes over the rectangle's place.
    EXPECT_EQ(+(poly.header.rop2), 9);
    EXPECT_EQ(+(poly.header.userValue), 77);
    EXPECT_EQ(+(poly.brush.gdi.lbColor), 0xFFu);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(+(poly.points[i].x), rec->boundsMin.x - 1e-9);
        EXPECT_LE(+(poly.points[i].y), rec->boundsMax.y + 1e-9);
    }
    // The points array in poly was allocated by VecObjectGetData and has to be given back here.
    VecObjectFreeData(VEC_OBJ_POLYGON, &poly);
    // Just the polygon's four corners remain live; the rectangle's own points must not linger in
    // the pool.
    EXPECT_EQ(+(doc.pool.points.live), 4);
}

// A raster can't be turned by moving its corners alone: its pixels are resampled into a new
// bitmap, and the record must then point to that one. The test follows the bitmap index in the
// record through a turn of zero and a real turn.
TEST_F(VectorDoc, RasterTurnWorksOnTheStoredRecord) {
    auto raster = BlankDesc<VecRasterDesc>(VEC_OBJ_RASTER);
    raster.corner2 = {10, 10, 0, 0};
    raster.bitmap.size = sizeof raster.bitmap;
    ASSERT_EQ(KernelBitmapInit(&raster.bitmap.desc, 164, 10, 10, 16), 1);
    ASSERT_EQ(KernelBitmapAllocData(&raster.bitmap.desc, 1), 1);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RASTER, &raster, &h), 1);
    EXPECT_EQ(+(raster.bitmap.desc.bitsPerPixel), 24);  // the caller's description was normalised
    // The caller's bitmap is released right after the add, so the turns below have to work from
    // the one in the pool.
    KernelBitmapFree(&raster.bitmap.desc);
    int32_t before;
    // The bitmap's pool index lies 8 bytes into the type-specific part of the record; memcpy reads
    // it without assuming alignment.
    std::memcpy(&before, Record(h)->typePart + 8, 4);

    // A turn by zero must keep the same bitmap, since resampling would cost quality and a new slot
    // for nothing.
    const VecVertex none{0, 0, 0, 0};
    ASSERT_EQ(VecRotate(&doc, &none, &h, nullptr, 1), 1);
    int32_t index;
    std::memcpy(&index, Record(h)->typePart + 8, 4);
    EXPECT_EQ(index, before);

    const VecVertex turn{0, 0, 45.7, 0};
    ASSERT_EQ(VecRotate(&doc, &turn, &h, nullptr, 1), 1);
    std::memcpy(&index, Record(h)->typePart + 8, 4);
    EXPECT_NE(index, before);
    // The old bitmap must leave the pool once the turned one has replaced it, or each turn would
    // leak one.
    EXPECT_FALSE(VecSlotArrayIsLive(&doc.pool.bitmaps, before));
    VecBitmapEntry turned;
    ASSERT_EQ(VecPoolGetBitmap(&doc, index, &turned), 1);
    EXPECT_GT(+(turned.desc.width), 10);
    // The corners span the turned image's box, centred where it was.
    VecVertex lo, hi;
    // The box of a turned 10 by 10 image is 10*(cos + sin) on either side, about 14.1 at 45.7
    // degrees. Hence it is square, wider than 10, and still centred on x = 5.
    ASSERT_EQ(VecObjectGetBounds(&doc, &h, &lo, &hi, 0), 1);
    EXPECT_NEAR(hi.x - lo.x, hi.y - lo.y, 1e-9);
    EXPECT_GT(hi.x - lo.x, 10);
    EXPECT_NEAR((lo.x + hi.x) / 2, 5, 1e-9);

    const VecVertex offset{5, 0, 0, 0};
    // With an object header, flags 0 still moves the object itself; the view is only addressed
    // when the header is null.
    ASSERT_EQ(VecTranslate(&doc, &offset, &h, 0), 1);
    VecVertex lo2, hi2;
    ASSERT_EQ(VecObjectGetBounds(&doc, &h, &lo2, &hi2, 0), 1);
    EXPECT_NEAR(lo2.x, lo.x + 5, 1e-9);
    // 1e10 degrees is 27777777 full turns plus 280, so the angle must be reduced before use and
    // the call still succeeds.
    const VecVertex huge{0, 0, 1e10, 0};
    EXPECT_EQ(VecRotate(&doc, &huge, &h, nullptr, 1), 1);
    // An infinite angle is accepted and counts as 0, as in VecAngleNormalise, so the view rotation
    // stays usable.
    const VecVertex inf{0, 0, INFINITY, 0};
    EXPECT_EQ(VecRotate(&doc, &inf, nullptr, nullptr, 0), 1);
    EXPECT_EQ(+(doc.viewTransform.rotation.z), 0);
}

// Null corners ask VecDocSetExtent to measure the objects. The hidden clip rectangle doesn't
// count, so the first measurement finds nothing and keeps -1 to 1; the second replaces that with
// the visible shape's 10 to 20 and doesn't merge the two.
TEST_F(VectorDoc, ExtentCountsOnlyDrawnObjects) {
    auto clip = RectDesc(100, 100, 200, 200);
    clip.header.flags = VEC_OBJ_FLAG_HIDDEN | VEC_OBJ_FLAG_CLIP_PATH;
    auto shape = RectDesc(10, 10, 20, 20);
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &clip, nullptr), 1);
    const VecVertex oldMin{-1, -1, 0, 0}, oldMax{1, 1, 0, 0};
    ASSERT_EQ(VecDocSetExtent(&doc, &oldMin, &oldMax), 1);
    ASSERT_EQ(VecDocSetExtent(&doc, nullptr, nullptr), 1);
    EXPECT_EQ(+(doc.pool.extentMin.x), -1);  // nothing counted: the extent stays
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &shape, nullptr), 1);
    ASSERT_EQ(VecDocSetExtent(&doc, nullptr, nullptr), 1);
    VecVertex lo, hi;
    ASSERT_EQ(VecDocGetExtent(&doc, &lo, &hi), 1);
    EXPECT_EQ(+(lo.x), 10);
    EXPECT_EQ(+(hi.y), 20);
}

// What draws nothing adds no point: an empty group's clone, a path without
// points, or a group whose only objects are hidden, within the group's
// bounds and the extent alike.
TEST_F(VectorDoc, ExtentAndGroupBoundsLeaveOutWhatDrawsNothing) {
    // Uses EXPECT_EQ because an ASSERT macro returns without a value and would not compile in a
    // lambda that returns a handle.
    auto group = [&](const char* name) {
        VecGroupDesc gd{};
        gd.size = sizeof gd;
        std::strcpy(gd.name, name);
        VecContainerHandle g{};
        EXPECT_EQ(VecGroupAdd(&doc, &gd, &g, 0), 1);
        return g;
    };
    auto cloneOf = [&](const VecContainerHandle& g) {
        auto c = BlankDesc<VecCloneDesc>(VEC_OBJ_CLONE);
        c.group = g;
        // At scale 1 and with no offset the clone's box equals its group's box, so the expected
        // numbers carry over unchanged.
        c.scale = {1, 1, 1, 0};
        return c;
    };
    const VecContainerHandle empty = group("empty"), hidden = group("hidden"), outer = group("outer");
    // Placed far outside the visible rectangle, so the maximum would rise to 200 if the hidden
    // object were counted.
    auto ghost = RectDesc(100, 100, 200, 200);
    ghost.header.flags = VEC_OBJ_FLAG_HIDDEN;
    ASSERT_EQ(VecGroupAddObject(&doc, &hidden, VEC_OBJ_RECTANGLE, &ghost, nullptr), 1);
    auto noPoints = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    auto rect = RectDesc(10, 10, 20, 20);
    // If an empty clone added a point at (0,0), the group's minimum would drop from 10 to 0 and
    // its centre would leave 15.
    for (const VecContainerHandle* g : {&empty, &hidden}) {
        auto c = cloneOf(*g);
        ASSERT_EQ(VecGroupAddObject(&doc, &outer, VEC_OBJ_CLONE, &c, nullptr), 1);
    }
    ASSERT_EQ(VecGroupAddObject(&doc, &outer, VEC_OBJ_PATH, &noPoints, nullptr), 1);
    ASSERT_EQ(VecGroupAddObject(&doc, &outer, VEC_OBJ_RECTANGLE, &rect, nullptr), 1);
    const VecContainer* o = VecGroupAt(&doc, outer.index);
    EXPECT_EQ(+(o->boundsMin.x), 10);
    EXPECT_EQ(+(o->boundsMax.y), 20);
    EXPECT_EQ(+(o->centre.x), 15);
    // The same sources now sit directly in the document. Only the clone of outer contributes, and
    // it does so through the rectangle nested inside it.
    for (const VecContainerHandle* g : {&empty, &hidden, &outer}) {
        auto c = cloneOf(*g);
        ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_CLONE, &c, nullptr), 1);
    }
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_PATH, &noPoints, nullptr), 1);
    ASSERT_EQ(VecDocSetExtent(&doc, nullptr, nullptr), 1);
    VecVertex lo, hi;
    ASSERT_EQ(VecDocGetExtent(&doc, &lo, &hi), 1);
    EXPECT_EQ(+(lo.x), 10);
    EXPECT_EQ(+(lo.y), 10);
    EXPECT_EQ(+(hi.x), 20);
    EXPECT_EQ(+(hi.y), 20);
}

// A group caches its bounds and centre, so moving a member must refresh them: 10+500=510 for the
// right edge and 505 for the centre. The group is looked up again for each check instead of
// keeping a pointer across the move.
TEST_F(VectorDoc, GroupBoundsFollowBakedMembers) {
    VecGroupDesc gd{};
    gd.size = sizeof gd;
    std::strcpy(gd.name, "g");
    VecContainerHandle g;
    ASSERT_EQ(VecGroupAdd(&doc, &gd, &g, 0), 1);
    auto r = RectDesc(0, 0, 10, 10);
    VecObjectHeader h;
    ASSERT_EQ(VecGroupAddObject(&doc, &g, VEC_OBJ_RECTANGLE, &r, &h), 1);
    EXPECT_EQ(+(VecGroupAt(&doc, g.index)->centre.x), 5);
    const VecVertex offset{500, 0, 0, 0};
    ASSERT_EQ(VecTranslate(&doc, &offset, &h, 0), 1);
    EXPECT_EQ(+(VecGroupAt(&doc, g.index)->boundsMax.x), 510);
    EXPECT_EQ(+(VecGroupAt(&doc, g.index)->centre.x), 505);
}

// Fits a 100 by 100 extent into a 200 by 100 viewport. One scale serves both axes at first, the
// smaller of 200/100 and 100/100, so 1.
TEST_F(VectorDoc, ViewProjection) {
    doc.viewport = {0, 0, 200, 100};
    const VecVertex lo{0, 0, 0, 0}, hi{100, 100, 0, 0}, origin{50, 50, 0, 0};
    ASSERT_EQ(VecDocSetExtent(&doc, &lo, &hi), 1);
    ASSERT_EQ(VecDocSetOrigin(&doc, &origin), 1);
    ASSERT_EQ(VecDocSetCamera(&doc, nullptr), 1);
    VecView view;
    VecViewBuildFromDoc(&view, &doc);
    EXPECT_EQ(+(view.scaleX), 1);
    POINT p;
    // The origin (50,50) lands in the middle of the viewport, (100,50), and y grows downwards on
    // the device: (0,0) goes to (50,100) and (100,100) to (150,0).
    ASSERT_EQ(VecViewProject(&view, &p, &lo), 1);
    EXPECT_EQ(+(p.x), 50);
    EXPECT_EQ(+(p.y), 100);
    ASSERT_EQ(VecViewProject(&view, &p, &hi), 1);
    EXPECT_EQ(+(p.x), 150);
    EXPECT_EQ(+(p.y), 0);
    // In this mode each axis is fitted by itself, so x stretches to 2 while y stays at 1.
    doc.fitMode = 1;
    VecViewBuildFromDoc(&view, &doc);
    EXPECT_EQ(+(view.scaleX), 2);
    EXPECT_EQ(+(view.scaleY), 1);
    // Halves round toward zero; huge coordinates saturate.
    view.scaleX = 1;
    for (const auto& [x, expected] : {std::pair{2.5, 2}, {-2.5, -2}, {2.51, 3}}) {
        const VecVertex q{50 + x, 50, 0, 0};
        VecViewProject(&view, &p, &q);
        EXPECT_EQ(p.x - view.halfWidth, expected) << x;
    }
    const VecVertex far{1e300, NAN, 0, 0};
    // No pixel is checked here; the call only has to cope with a coordinate beyond the integer
    // range and with NaN.
    VecViewProject(&view, &p, &far);
    VecCamera cam = doc.camera;
    // The camera stores its angles normalised, with a full turn kept as 360 and not folded to 0.
    cam.theta = -30;
    cam.phi = 720;
    ASSERT_EQ(VecDocSetCamera(&doc, &cam), 1);
    EXPECT_EQ(+(doc.camera.theta), 330);
    EXPECT_EQ(+(doc.camera.phi), 360);
    cam.perspective = 1;
    cam.distance = 1;
    cam.theta = cam.phi = 0;
    ASSERT_EQ(VecDocSetCamera(&doc, &cam), 1);
    VecViewBuildFromDoc(&view, &doc);
    VecPointBuffer buffer{};
    VecSlotArrayInit(&buffer.points, 8, 4, VEC_FREE_SLOT_MARKER);
    // With perspective on and distance 1, neither z = 0 nor z = 5 lies in front of the camera.
    // That is no error: the call returns 1 and reports zero points in front.
    const VecVertex behind[2] = {{0, 0, 0, 0}, {0, 0, 5, 0}};
    ASSERT_EQ(VecViewProjectPoints(&doc, &view, nullptr, 2, nullptr, behind, &buffer), 1);
    EXPECT_EQ(+(buffer.pointsInFront), 0);
    // The buffer belongs to the caller, who sets it up before projecting and frees it afterwards.
    VecSlotArrayFree(&buffer.points);
}
