/*
 * Checks how drawing objects are validated, stored, changed, listed and deleted in the fixture's
 * document, and how the layers and groups that hold them are named and removed. A test fills in a
 * description, an add call stores it and hands back a header, and later calls find the object
 * through the slot, layer and group in that header. Calls answer 1 on success, so set-up steps
 * assert 1 before anything is read back. A null container on an add means the active layer; a null
 * header, where a call accepts it, means the objects of the whole document.
 */
#include <cmath>

#include "vector/containers.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector/view.h"
#include "vector_fixture.h"

// A polybezier needs a start point and three more per curve: 7 is 1 + 2 * 3 and passes, 6 leaves a
// curve short, and 1 has no curve. An empty polyline needs no array, a spline needs three points,
// and a polygon with two points gets a code of its own, -506.
TEST_F(VectorDoc, ValidationTable) {
    VecVertex pts[7] = {};
    uint8_t types[4] = {2, 2, 2, 2};
    int32_t degrees[2] = {3, 1};
    char text[] = "x";
    struct Case {
        const char* what;
        int type;
        int count;
        bool withPoints;
        int result;
    } cases[] = {
        {"polybezier 7", VEC_OBJ_POLYBEZIER, 7, true, 1},  {"polybezier 6", VEC_OBJ_POLYBEZIER, 6, true, -13},
        {"polybezier 1", VEC_OBJ_POLYBEZIER, 1, true, -13}, {"polyline 0", VEC_OBJ_POLYLINE, 0, false, 1},
        {"polyline -1", VEC_OBJ_POLYLINE, -1, true, -13},   {"polyline null", VEC_OBJ_POLYLINE, 3, false, -13},
        {"polygon 2", VEC_OBJ_POLYGON, 2, true, -506},      {"polygon 3", VEC_OBJ_POLYGON, 3, true, 1},
        {"spline 2", VEC_OBJ_SPLINE, 2, true, -13},         {"spline 3", VEC_OBJ_SPLINE, 3, true, 1},
    };
    for (const Case& c : cases) {
        auto d = BlankDesc<VecSplineDesc>(c.type);  // same leading layout as the point-list descriptions
        d.count = c.count;
        d.points = c.withPoints ? pts : nullptr;
        EXPECT_EQ(VecObjectValidate(c.type, &d), c.result) << c.what;
    }
    auto path = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    path.points = pts;
    path.count = 3;
    path.types = types;
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_PATH, &path), 1);
    // Validation edits the caller's array: the first code went in as 2 and comes back as 6. The
    // unary plus hands the macro a temporary value instead of a reference to the element, and does
    // the same for the record fields below.
    EXPECT_EQ(+(types[0]), 6);
    types[1] = 4;  // a Bezier code with only two entries left
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_PATH, &path), -13);
    types[1] = 7;
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_PATH, &path), -13);
    path.types = nullptr;
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_PATH, &path), -13);
    path.count = -2;
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_PATH, &path), -13);

    auto chain = BlankDesc<VecBezierChainDesc>(VEC_OBJ_BEZIER_CHAIN);
    chain.points = pts;
    chain.segmentCount = 2;
    chain.degrees = degrees;
    // The degrees are 3 and 1, and the 1 is what fails: with 3 and 2 the same chain passes.
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_BEZIER_CHAIN, &chain), -13);
    degrees[1] = 2;
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_BEZIER_CHAIN, &chain), 1);
    auto t = BlankDesc<VecTextDesc>(VEC_OBJ_TEXT);
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_TEXT, &t), -13);
    t.text = text;
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_TEXT, &t), 1);
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_LINE, nullptr), -13);
    // Types run from 1 to 19, so 0 and 20 are the nearest values outside the range.
    EXPECT_EQ(VecObjectValidate(0, &t), VEC_ERR_BAD_TYPE);
    EXPECT_EQ(VecObjectValidate(20, &t), VEC_ERR_BAD_TYPE);
}

TEST_F(VectorDoc, TypeOutOfRangeEverywhere) {
    auto rect = RectDesc(0, 0, 1, 1);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, &h), 1);
    for (int type : {-1, 20}) {
        VecRectDesc d = rect;
        // The header must carry the bad type as well; otherwise a mismatch between header and
        // argument would give the same error and hide the range check.
        d.header.type = type;
        EXPECT_EQ(VecObjectAdd(&doc, nullptr, type, &d, nullptr), VEC_ERR_BAD_TYPE);
        EXPECT_EQ(VecObjectGetData(&doc, &h, type, &d), VEC_ERR_BAD_TYPE);
        EXPECT_EQ(VecObjectSetData(&doc, &h, type, &d), VEC_ERR_BAD_TYPE);
        // Freeing is the exception: a type out of range has nothing to free, and the call answers
        // 1.
        EXPECT_EQ(VecObjectFreeData(type, &d), 1);
    }
    // A type argument other than the object's own is refused too.
    VecLineDesc line{};
    EXPECT_EQ(VecObjectGetData(&doc, &h, VEC_OBJ_LINE, &line), VEC_ERR_BAD_TYPE);
    auto mismatch = RectDesc(0, 0, 1, 1);
    EXPECT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_LINE, &mismatch, nullptr), VEC_ERR_BAD_TYPE);
    VecObjectHeader bare;
    // Type 0 asks for the header alone. The answer still names the stored type, so a caller can
    // learn it before choosing a description to read into.
    ASSERT_EQ(VecObjectGetData(&doc, &h, 0, &bare), 1);
    EXPECT_EQ(+(bare.size), 32);
    EXPECT_EQ(+(bare.type), VEC_OBJ_RECTANGLE);
}

TEST_F(VectorDoc, StoreRoundTripAndBounds) {
    auto v = BlankDesc<VecVertexDesc>(VEC_OBJ_VERTEX);
    v.point = {1, 2, 3, 0};
    v.pen = SolidPen(0x11);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_VERTEX, &v, &h), 1);
    // The first object takes slot 0 of layer 0. A group of -1 says that the object sits in a
    // layer.
    EXPECT_EQ(+(h.slot), 0);
    EXPECT_EQ(+(h.layer), 0);
    EXPECT_EQ(+(h.group), -1);
    const VecObjectRecord* r = Record(h);
    EXPECT_EQ(+(r->boundsMin.x), 1);
    EXPECT_EQ(+(r->centre.z), 3);
    VecVertexDesc out{};
    ASSERT_EQ(VecObjectGetData(&doc, &h, VEC_OBJ_VERTEX, &out), 1);
    EXPECT_EQ(+(out.point.y), 2);
    EXPECT_EQ(+(out.pen.color), 0x11u);

    // The start lies to the right of the end, so the box has to come from the smaller and larger
    // coordinate: x runs from -5 to 5 whichever way the line is drawn.
    auto line = LineDesc(5, 1, -5, 7);
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_LINE, &line, &h), 1);
    VecVertex lo, hi;
    ASSERT_EQ(VecObjectGetBounds(&doc, &h, &lo, &hi, 0), 1);
    EXPECT_EQ(+(lo.x), -5);
    EXPECT_EQ(+(hi.y), 7);
    line.end = {0, 0, 0, 0};
    line.pen = SolidPen(0x22);
    ASSERT_EQ(VecObjectSetData(&doc, &h, VEC_OBJ_LINE, &line), 1);
    // Setting the data must refresh the stored box. With the end moved to the origin and the start
    // still at x = 5, the left side goes from -5 to 0.
    ASSERT_EQ(VecObjectGetBounds(&doc, &h, &lo, &hi, 0), 1);
    EXPECT_EQ(+(lo.x), 0);
    EXPECT_EQ(+(hi.x), 5);
    // The box now joins both objects: x = 0 comes from the line's new end, and z = 3 can come only
    // from the vertex.
    ASSERT_EQ(VecObjectGetBounds(&doc, nullptr, &lo, &hi, 0), 1);
    EXPECT_EQ(+(lo.x), 0);
    EXPECT_EQ(+(hi.z), 3);
}

// Paints the tail of a slot, removes its object, stores a rectangle again and checks that the
// bytes past the rectangle's own part keep the paint.
TEST_F(VectorDoc, StoreIntoSlotWritesOnlyItsLength) {
    auto rect = RectDesc(0, 0, 1, 1);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, &h), 1);
    auto* c = VecLayerAt(&doc, 0);
    auto* slot = static_cast<uint8_t*>(VecSlotArrayGet(&c->objects, 0));
    // The record is copied out first, so the removal below is not handed a pointer into the slot
    // it is clearing.
    VecObjectRecord saved = *reinterpret_cast<VecObjectRecord*>(slot);
    std::memset(slot + 140, 0xCD, sizeof(VecObjectRecord) - 140);
    VecObjectRemove(&doc, &saved, 0);
    ASSERT_EQ(VecObjectStore(&doc, c, VEC_OBJ_RECTANGLE, &rect, nullptr, 0, nullptr), 1);
    // The slot is looked up again, so the check does not depend on the array having stayed at one
    // address.
    slot = static_cast<uint8_t*>(VecSlotArrayGet(&VecLayerAt(&doc, 0)->objects, 0));
    // The paint began at offset 140, so this range holds it from the first byte only because the
    // rectangle's part ends there or later. A longer header or a shorter part would need a new
    // offset.
    for (size_t i = offsetof(VecObjectRecord, typePart) + sizeof(VecRectPart); i < sizeof(VecObjectRecord); ++i)
        ASSERT_EQ(slot[i], 0xCD) << i;
}

TEST_F(VectorDoc, BadHandlesAndLockedDocuments) {
    auto rect = RectDesc(0, 0, 1, 1);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, &h), 1);
    EXPECT_EQ(VecObjectAdd(nullptr, nullptr, VEC_OBJ_RECTANGLE, &rect, &h), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, nullptr, &h), FLT_ERR_BAD_ARGUMENT);
    // The handle and description are good, so the lock alone can be the cause of these refusals.
    doc.locked = 1;
    EXPECT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, nullptr), VEC_ERR_LOCKED);
    EXPECT_EQ(VecObjectDelete(&doc, &h, 0), VEC_ERR_LOCKED);
    EXPECT_EQ(VecObjectSetData(&doc, &h, VEC_OBJ_RECTANGLE, &rect), VEC_ERR_LOCKED);
    EXPECT_EQ(VecLayerEmpty(&doc, &layer), VEC_ERR_LOCKED);
    VecVertex offset{1, 0, 0, 0};
    EXPECT_EQ(VecTranslate(&doc, &offset, &h, 0), VEC_ERR_LOCKED);
    doc.locked = 0;

    // A deleted object's handle is stale: no second release.
    const int pens = Refs(VEC_POOL_PEN, 0);
    // The second rectangle shares the pen, which makes a double release visible: the count goes 1,
    // 2 with this add and 1 after the delete, and a second release would take it to 0.
    VecObjectHeader keep;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, &keep), 1);
    ASSERT_EQ(VecObjectDelete(&doc, &h, 0), 1);
    EXPECT_EQ(VecObjectDelete(&doc, &h, 0), VEC_ERR_NO_OBJECT);
    EXPECT_EQ(VecObjectRemove(&doc, &h, 1), VEC_ERR_NO_OBJECT);
    EXPECT_EQ(Refs(VEC_POOL_PEN, 0), pens);
    VecRectDesc out;
    EXPECT_EQ(VecObjectGetData(&doc, &h, VEC_OBJ_RECTANGLE, &out), VEC_ERR_NO_OBJECT);
    // Each copy of the good handle is spoilt in one place to reach one check. With layer -1 the
    // group index is used instead, so -4 gives the group error.
    VecObjectHeader wild = keep;
    wild.slot = -3;
    EXPECT_EQ(VecObjectDelete(&doc, &wild, 0), VEC_ERR_NO_OBJECT);
    wild = keep;
    wild.layer = 7;
    EXPECT_EQ(VecObjectDelete(&doc, &wild, 0), VEC_ERR_NO_LAYER);
    wild.layer = -1;
    wild.group = -4;
    EXPECT_EQ(VecObjectDelete(&doc, &wild, 0), VEC_ERR_NO_GROUP);

    // Adding through a deleted layer's handle is refused.
    VecLayerDesc d{};
    d.size = sizeof d;
    std::strcpy(d.name, "gone");
    d.visible = 1;
    VecContainerHandle gone;
    ASSERT_EQ(VecLayerAdd(&doc, &d, &gone, 0), 1);
    ASSERT_EQ(VecLayerDelete(&doc, &gone), 1);
    // A handle to a dead layer must not fall back on the active layer as a null one does.
    EXPECT_EQ(VecObjectAdd(&doc, &gone, VEC_OBJ_RECTANGLE, &rect, nullptr), VEC_ERR_NO_LAYER);
    VecContainerHandle negative{8, -2};
    EXPECT_EQ(VecGroupAddObject(&doc, &negative, VEC_OBJ_RECTANGLE, &rect, nullptr), VEC_ERR_NO_GROUP);
}

// A clone draws on another group, so a group that reached itself through clones would never end.
// The direct case is a clone of a inside a; the indirect one goes from a to b and back to a.
TEST_F(VectorDoc, CloneCyclesAreRefused) {
    VecGroupDesc gd{};
    gd.size = sizeof gd;
    std::strcpy(gd.name, "g");
    VecContainerHandle a, b;
    ASSERT_EQ(VecGroupAdd(&doc, &gd, &a, 4), 1);
    ASSERT_EQ(VecGroupAdd(&doc, &gd, &b, 4), 1);
    auto clone = BlankDesc<VecCloneDesc>(VEC_OBJ_CLONE);
    clone.group = {8, a.index};
    EXPECT_EQ(VecGroupAddObject(&doc, &a, VEC_OBJ_CLONE, &clone, nullptr), FLT_ERR_BAD_ARGUMENT);
    // b holding a clone of a: a may not then hold a clone of b.
    auto* group = VecGroupAt(&doc, b.index);
    // The clone of a is planted in b by hand, past the add call and its checks. The next add then
    // has to look into b's contents, since a and b differ as indexes.
    VecObjectRecord fake{};
    fake.header = clone.header;
    fake.header.layer = -1;
    fake.header.group = b.index;
    VecClonePart part{-1, a.index};
    std::memcpy(fake.typePart, &part, sizeof part);
    ASSERT_GE(VecSlotArrayAppend(&group->objects, &fake, sizeof fake), 0);
    clone.group = {8, b.index};
    EXPECT_EQ(VecGroupAddObject(&doc, &a, VEC_OBJ_CLONE, &clone, nullptr), FLT_ERR_BAD_ARGUMENT);
    // No add took pool references for the planted record, so it leaves the way it came, straight
    // out of the array.
    VecSlotArrayRemove(&VecGroupAt(&doc, b.index)->objects, 0);
}

namespace {
// Enumeration goes on while the callback returns 1. The user pointer carries the counter, which
// the test resets before each run.
int CountHeaders(VectorDocument*, VecObjectHeader* h, void* user) {
    EXPECT_EQ(+(h->size), 32);
    ++*static_cast<int*>(user);
    return 1;
}
// A return of 0 ends the walk, and the enumeration passes that 0 on as its own result.
int StopAtFirst(VectorDocument*, VecObjectHeader*, void*) { return 0; }
}  // namespace

TEST_F(VectorDoc, EnumerationSkipsExcludedAndFiltersSelected) {
    VecObjectHeader h[3];
    for (int i = 0; i < 3; ++i) {
        auto r = RectDesc(i, i, i + 1, i + 1);
        r.header.size = sizeof r;
        if (i == 1) r.header.flags = VEC_OBJ_FLAG_EXCLUDED;
        if (i == 2) r.header.flags = VEC_OBJ_FLAG_HIDDEN;
        ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &r, &h[i]), 1);
    }
    int n = 0;
    EXPECT_EQ(VecDocEnumObjects(&doc, CountHeaders, &n, 0), 1);
    EXPECT_EQ(n, 2);
    n = 0;
    // A last argument of 1 limits the walk to selected objects, and none of the three is selected.
    EXPECT_EQ(VecDocEnumObjects(&doc, CountHeaders, &n, 1), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(VecDocEnumObjects(&doc, StopAtFirst, nullptr, 0), 0);
    VecVertex lo, hi;
    ASSERT_EQ(VecObjectGetBounds(&doc, nullptr, &lo, &hi, 0), 1);
    EXPECT_EQ(+(lo.x), 0);
    EXPECT_EQ(+(hi.x), 3);  // hidden counts, excluded does not

    ASSERT_EQ(VecObjectDelete(&doc, nullptr, 0), 1);
    auto r = RectDesc(0, 0, 1, 1);
    VecObjectHeader again;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &r, &again), 1);
    // Slots 0 to 2 are not handed out again after the delete, so an old header cannot come to mean
    // a new object.
    EXPECT_EQ(+(again.slot), 3);
}

TEST_F(VectorDoc, SetAttrsReplacesPenAndRop) {
    auto r = RectDesc(0, 0, 1, 1, 0x1);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &r, &h), 1);
    VecPen pen = SolidPen(0x2);
    int rop = 7;
    // Null arguments leave their attribute alone, which is why the brush still reads 0xFF below.
    ASSERT_EQ(VecObjectSetAttrs(&doc, nullptr, &rop, &pen, nullptr, nullptr, 0), 1);
    VecRectDesc out{};
    ASSERT_EQ(VecObjectGetData(&doc, &h, VEC_OBJ_RECTANGLE, &out), 1);
    EXPECT_EQ(+(out.pen.color), 0x2u);
    EXPECT_EQ(+(out.header.rop2), 7);
    EXPECT_EQ(+(out.brush.gdi.lbColor), 0xFFu);
    // The old pen lost its last reference when the new one took its place, so one pen is live, not
    // two.
    EXPECT_EQ(+(doc.pool.pens.live), 1);
}

TEST_F(VectorDoc, HyperlinksAndExtensions) {
    auto r = RectDesc(0, 0, 1, 1);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &r, &h), 1);
    for (const char* target : {"a", "b", "c"}) {
        VecHyperlink link{};
        std::memset(link.target, 'x', sizeof link.target);  // unterminated on purpose
        link.target[0] = target[0];
        ASSERT_EQ(VecObjectAddHyperlink(&doc, &h, &link), 1);
    }
    VecObjectExtension* ext = VecObjectGetExtension(&doc, &h);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(+(ext->linkCount), 3);
    EXPECT_EQ(+(ext->links[2].target[0]), 'c');
    // The stored copy is cut off with a zero at index 263, although the caller's buffer held an x
    // there.
    EXPECT_EQ(+(ext->links[2].target[263]), '\0');
    VecObjectHeader missing = h;
    missing.slot = 9;
    // A header with no object behind it gives the out-of-memory code here, not VEC_ERR_NO_OBJECT
    // as delete and get do.
    EXPECT_EQ(VecObjectAddHyperlink(&doc, &missing, &ext->links[0]), FLT_ERR_NO_MEMORY);
    // A plain delete frees the extension as well (the fixture checks for leaks).
    ASSERT_EQ(VecObjectDelete(&doc, &h, 0), 1);
}

TEST_F(VectorDoc, LayerAndGroupNaming) {
    VecLayerDesc d{};
    d.size = sizeof d;
    d.visible = 1;
    const char* expected[] = {"0", "00", "01"};
    for (const char* name : expected) {
        std::strcpy(d.name, "0");
        VecContainerHandle h;
        if (std::strcmp(name, "0") == 0) {
            EXPECT_EQ(VecLayerAdd(&doc, &d, &h, 0), VEC_ERR_LAYER_EXISTS);  // the fixture's layer "0"
            EXPECT_STREQ(d.name, "0");
            continue;
        }
        // With flag 4 a taken name gets a number instead of an error, and the result is written
        // back into the description: "0" becomes "00", and on the next round, with "00" taken too,
        // "01".
        ASSERT_EQ(VecLayerAdd(&doc, &d, &h, 4), 1);
        EXPECT_STREQ(d.name, name);
    }
    std::strcpy(d.name, "A");
    ASSERT_EQ(VecLayerAdd(&doc, &d, nullptr, 0), 1);
    std::strcpy(d.name, "a");
    // Layer names are compared without regard to case, so "a" clashes with "A".
    EXPECT_EQ(VecLayerAdd(&doc, &d, nullptr, 0), VEC_ERR_LAYER_EXISTS);
    // A name of 40 characters leaves no room for a digit. The first add keeps it whole; the second
    // cuts it to 39 and puts the 0 in the last place.
    std::memset(d.name, 'n', 40);
    d.name[40] = '\0';
    ASSERT_EQ(VecLayerAdd(&doc, &d, nullptr, 4), 1);
    ASSERT_EQ(VecLayerAdd(&doc, &d, nullptr, 4), 1);
    EXPECT_EQ(std::string(d.name), std::string(39, 'n') + "0");

    VecGroupDesc g{};
    g.size = sizeof g;
    VecContainerHandle gh[3];
    for (int i = 0; i < 3; ++i) {
        std::strcpy(g.name, "My Group");
        ASSERT_EQ(VecGroupAdd(&doc, &g, &gh[i], 4), 1);
    }
    EXPECT_STREQ(g.name, "My Group1");
    // The three groups are "My Group", "My Group0" and "My Group1", so this removes the middle
    // one.
    ASSERT_EQ(VecGroupDelete(&doc, &gh[1]), 1);
    VecContainerHandle found;
    EXPECT_EQ(VecGroupFind(&doc, "My Group0", &found), VEC_ERR_NO_GROUP);
    std::strcpy(g.name, "fresh");
    VecContainerHandle next;
    ASSERT_EQ(VecGroupAdd(&doc, &g, &next, 0), 1);
    // Index 1 is free but stays unused; the new group comes after 0, 1 and 2.
    EXPECT_EQ(next.index, 3);
}

TEST_F(VectorDoc, DeletingTheActiveLayerPicksTheLowestLive) {
    VecLayerDesc d{};
    d.size = sizeof d;
    d.visible = 1;
    VecContainerHandle one, two;
    std::strcpy(d.name, "1");
    ASSERT_EQ(VecLayerAdd(&doc, &d, &one, 0), 1);
    std::strcpy(d.name, "2");
    ASSERT_EQ(VecLayerAdd(&doc, &d, &two, 0), 1);
    // Layer 1 goes first, while layer 0 is still there, so that deleting layer 0 leaves 2 as the
    // lowest live index.
    ASSERT_EQ(VecLayerDelete(&doc, &one), 1);
    ASSERT_EQ(VecLayerDelete(&doc, &layer), 1);
    EXPECT_EQ(doc.activeLayer, 2);
    ASSERT_EQ(VecLayerDelete(&doc, &two), 1);
    EXPECT_EQ(doc.activeLayer, -1);
    auto r = RectDesc(0, 0, 1, 1);
    EXPECT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &r, nullptr), VEC_ERR_NO_LAYER);
    d.locked = 1;
    ASSERT_EQ(VecLayerAdd(&doc, &d, &layer, 0), 1);
    // A locked layer has its own error code, apart from the VEC_ERR_LOCKED of a locked document.
    EXPECT_EQ(VecLayerEmpty(&doc, &layer), VEC_ERR_LAYER_LOCKED);
}
