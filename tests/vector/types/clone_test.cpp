// Clone and stock-shape objects.
#include <cmath>
#include <vector>

#include "platform/kernel32_modules.h"
#include "support/packed.h"
#include "vector/containers.h"
#include "vector/events.h"
#include "vector/geometry.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector/types/clone.h"
#include "vector/vector_fixture.h"
#include "vector/view.h"

namespace {

// Adds builders for groups and clones to the document and layer that VectorDoc provides.
class CloneDoc : public VectorDoc {
protected:
    // Returns a zeroed handle if the add fails: EXPECT_EQ records the failure but doesn't stop, as
    // ASSERT_EQ can't be used in a function that returns a value.
    VecContainerHandle AddGroup(const char* name) {
        VecGroupDesc g{};
        g.size = sizeof g;
        std::strcpy(g.name, name);
        VecContainerHandle h{};
        EXPECT_EQ(Copy(VecGroupAdd(&doc, &g, &h, 0)), 1);
        return h;
    }
    // Always fills in a pen and a brush, although the copies only take the clone's pen where the
    // flags ask for it. The scale is set to 1 because the box is multiplied by it.
    VecCloneDesc CloneOf(const VecContainerHandle& group, VecVertex position = {0, 0, 0, 0}, int flags = 0) {
        auto d = BlankDesc<VecCloneDesc>(VEC_OBJ_CLONE);
        d.position = position;
        d.group = group;
        d.cloneFlags = flags;
        d.pen = SolidPen(0xAA);
        d.brush = SolidBrush(0xBB);
        d.scale = {1, 1, 1, 0};
        return d;
    }
    // Counts the objects in the fixture's layer only; members of groups are not included.
    int LiveObjects() { return VecLayerAt(&doc, layer.index)->objects.live; }
};

}  // namespace

TEST_F(CloneDoc, BoundsAreTheGroupBoxPlacedByTheClone) {
    const VecContainerHandle g = AddGroup("g");
    auto rect = RectDesc(0, 0, 4, 2);
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &g, VEC_OBJ_RECTANGLE, &rect, nullptr)), 1);
    for (int flags : {0, int{VEC_CLONE_NO_ORIGIN}}) {
        auto d = CloneOf(g, {10, 0, 0, 0}, flags);
        d.scale = {2, 2, 1, 0};
        VecObjectHeader h{};
        ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_CLONE, &d, &h)), 1);
        // The corners are copied out of the record first, so the checks below work on ordinary
        // local vertices.
        const VecVertex lo = Record(h)->boundsMin, hi = Record(h)->boundsMax;
        const VecVertex wantLo = flags ? VecVertex{10, 0, 0, 0} : VecVertex{8, -1, 0, 0};
        const VecVertex wantHi = flags ? VecVertex{18, 4, 0, 0} : VecVertex{16, 3, 0, 0};
        EXPECT_NEAR(Copy(lo.x), wantLo.x, 1e-12) << flags;
        EXPECT_NEAR(Copy(lo.y), wantLo.y, 1e-12) << flags;
        EXPECT_NEAR(Copy(hi.x), wantHi.x, 1e-12) << flags;
        EXPECT_NEAR(Copy(hi.y), wantHi.y, 1e-12) << flags;
    }
}

TEST_F(CloneDoc, GroupMustExistAndAGroupedCloneMayNotNameItsOwnGroup) {
    // A well-formed handle to a group index that was never created.
    VecContainerHandle missing{8, 7};
    auto d = CloneOf(missing);
    const int pens = doc.pool.pens.live;
    EXPECT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_CLONE, &d, nullptr)), -518);
    // A refused add must not leave the clone's pen behind in the pool, nor a half-made object in
    // the layer.
    EXPECT_EQ(Copy(doc.pool.pens.live), pens);
    EXPECT_EQ(Copy(LiveObjects()), 0);

    const VecContainerHandle a = AddGroup("a"), b = AddGroup("b");
    // A clone inside a group may refer to a different group. All its placement values are set to
    // something other than the default, so that a field lost in storage shows up when it is read
    // back.
    auto inA = CloneOf(b, {1, 2, 3, 0}, VEC_CLONE_OWN_PEN);
    inA.rotation = {0, 0, 30, 0};
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &a, VEC_OBJ_CLONE, &inA, &h)), 1);
    auto back = BlankDesc<VecCloneDesc>(VEC_OBJ_CLONE);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_CLONE, &back)), 1);
    EXPECT_EQ(Copy(back.group.index), b.index);
    EXPECT_EQ(Copy(back.group.size), 8);
    EXPECT_EQ(Copy(back.cloneFlags), VEC_CLONE_OWN_PEN);
    EXPECT_EQ(Copy(back.position).z, 3);
    EXPECT_EQ(Copy(back.rotation).z, 30);
    EXPECT_EQ(Copy(back.pen.color), 0xAAu);
    // Naming the group that holds the clone would make it contain itself, so the update is refused
    // with -13. A missing group gives -518, the same code as on adding.
    back.group = a;
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_CLONE, &back)), -13);
    back.group = missing;
    EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_CLONE, &back)), -518);
}

// The copies follow the clone's placement and the transform; the group's own
// objects, whose points the copies share at first, stay where they were.
TEST_F(CloneDoc, TransformedCloneBecomesCopiesOfItsGroup) {
    const VecContainerHandle g = AddGroup("g");
    auto rect = RectDesc(0, 0, 4, 2);
    auto line = LineDesc(0, 0, 4, 2);
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &g, VEC_OBJ_RECTANGLE, &rect, nullptr)), 1);
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &g, VEC_OBJ_LINE, &line, nullptr)), 1);
    // The pen flag makes the copies take the clone's pen 0xAA in place of their own. Without an
    // origin the copies lie at 10..14 and 0..2 before the shift.
    auto d = CloneOf(g, {10, 0, 0, 0}, VEC_CLONE_NO_ORIGIN | VEC_CLONE_OWN_PEN);
    // The clone's header flags have to pass to each copy, which the loop below checks.
    d.header.flags = VEC_OBJ_FLAG_FILL_THEN_OUTLINE;
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_CLONE, &d, &h)), 1);

    const VecVertex shift{0, 100, 0, 0};
    // Baking replaces the clone: one copy per group member goes into the layer, already placed and
    // shifted.
    ASSERT_EQ(Copy(VecTranslate(&doc, &shift, &h, 1)), 1);
    // The replaced clone is only queued for removal, so the flush must come before the count;
    // after it just the two copies are left.
    ASSERT_EQ(Copy(VecDeferredFlush(&doc, 1)), 1);
    EXPECT_EQ(Copy(LiveObjects()), 2);
    VecContainer* l = VecLayerAt(&doc, layer.index);
    for (int s = 0; s < l->objects.used; ++s) {
        // The used count also covers slots that have been vacated, such as the clone's, and these
        // must not be read as records.
        if (!VecSlotArrayIsLive(&l->objects, s)) continue;
        const auto* r = static_cast<const VecObjectRecord*>(VecSlotArrayGet(&l->objects, s));
        EXPECT_NE(Copy(r->header.type), VEC_OBJ_CLONE);
        EXPECT_EQ(Copy(r->header.flags), VEC_OBJ_FLAG_FILL_THEN_OUTLINE);
        const VecVertex lo = r->boundsMin, hi = r->boundsMax;
        // The clone's offset of 10 and the shift of 100 add up on separate axes, so 0..4 by 0..2
        // becomes 10..14 by 100..102 for the rectangle and the line alike.
        EXPECT_NEAR(Copy(lo.x), 10, 1e-9);
        EXPECT_NEAR(Copy(lo.y), 100, 1e-9);
        EXPECT_NEAR(Copy(hi.x), 14, 1e-9);
        EXPECT_NEAR(Copy(hi.y), 102, 1e-9);
        auto copy = BlankDesc<VecLineDesc>(VEC_OBJ_LINE);
        // A header copied from the record serves as the handle for reading the object's data.
        VecObjectHeader ch = r->header;
        if (r->header.type == VEC_OBJ_LINE) {
            ASSERT_EQ(Copy(VecObjectGetData(&doc, &ch, VEC_OBJ_LINE, &copy)), 1);
            EXPECT_EQ(Copy(copy.pen.color), 0xAAu);
            EXPECT_NEAR(Copy(copy.end).y, 102, 1e-9);
        }
    }
    VecContainer* group = VecGroupAt(&doc, g.index);
    // The line was the second member added, hence slot 1.
    const auto* original = static_cast<const VecObjectRecord*>(VecSlotArrayGet(&group->objects, 1));
    auto lineBack = BlankDesc<VecLineDesc>(VEC_OBJ_LINE);
    VecObjectHeader oh = original->header;
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &oh, VEC_OBJ_LINE, &lineBack)), 1);
    // Were the shared points moved directly, the group's line would now end at (14,102). Its pen
    // must stay as well, since the clone's own pen is meant for the copies.
    EXPECT_EQ(Copy(lineBack.end).x, 4);
    EXPECT_EQ(Copy(lineBack.end).y, 2);
    EXPECT_EQ(Copy(lineBack.pen.color), 0u);
}

// The copies of a clone go into a layer, and for a clone held by a group this would take them out
// of that group. So the call is refused with -502, whatever the transform; the one used here
// changes nothing.
TEST_F(CloneDoc, CloneInAGroupCannotBeTransformedIntoItsLayer) {
    const VecContainerHandle inner = AddGroup("inner"), outer = AddGroup("outer");
    auto rect = RectDesc(0, 0, 1, 1);
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &inner, VEC_OBJ_RECTANGLE, &rect, nullptr)), 1);
    auto d = CloneOf(inner);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &outer, VEC_OBJ_CLONE, &d, &h)), 1);
    VecTransform t;
    VecTransformBuild(&t, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Copy(VecObjectTransform(&doc, &t, &h, 0)), -502);
    EXPECT_EQ(Copy(Record(h)->header.type), VEC_OBJ_CLONE);
    // Besides keeping its type, the clone must not be queued for deletion, or the next flush would
    // remove it in spite of the refusal.
    EXPECT_FALSE(VecDeferredContains(&doc, &h));
}

// Groups that reach each other through their clones: the explosion stops at
// the nesting bound, removes what it made, and leaves the clone.
TEST_F(CloneDoc, CloneCycleEndsAtTheNestingBound) {
    const VecContainerHandle a = AddGroup("a"), b = AddGroup("b");
    auto toB = CloneOf(b), toA = CloneOf(a);
    VecObjectHeader inA{}, inB{};
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &a, VEC_OBJ_CLONE, &toB, &inA)), 1);
    auto rect = RectDesc(0, 0, 1, 1);
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &b, VEC_OBJ_RECTANGLE, &rect, nullptr)), 1);
    // The member of b starts out as a clone of the harmless group c and is redirected to a
    // afterwards. That update passes because only a clone's own group is refused, and it closes
    // the circle.
    auto placeholder = CloneOf(a);
    placeholder.group = AddGroup("c");
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &b, VEC_OBJ_CLONE, &placeholder, &inB)), 1);
    ASSERT_EQ(Copy(VecObjectSetData(&doc, &inB, VEC_OBJ_CLONE, &toA)), 1);  // now a -> b -> a

    auto top = CloneOf(a);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_CLONE, &top, &h)), 1);
    const VecVertex shift{1, 0, 0, 0};
    // Each level of the explosion finds another clone to resolve, so without a limit it would
    // never return. The nesting bound turns this into the error -13.
    EXPECT_EQ(Copy(VecTranslate(&doc, &shift, &h, 1)), -13);
    ASSERT_EQ(Copy(VecDeferredFlush(&doc, 1)), 1);
    // By then the rectangle in b may have been copied several times. Only the original clone may
    // remain after the flush, which shows that these copies were taken back.
    EXPECT_EQ(Copy(LiveObjects()), 1);
    EXPECT_EQ(Copy(Record(h)->header.type), VEC_OBJ_CLONE);
}

// ---- stock shapes ---------------------------------------------------------------

namespace {

// The default box is 100 by 50 and lies flat at z = 5. The library name is kept as a pointer, so
// the string has to outlive the description.
VecStockDesc StockDesc(int shape, const char* library, VecVertex a = {0, 0, 5, 0}, VecVertex b = {100, 50, 5, 0}) {
    auto d = BlankDesc<VecStockDesc>(VEC_OBJ_STOCK);
    d.shapeIndex = shape;
    d.libraryName = library;
    d.corner1 = a;
    d.corner2 = b;
    d.pen = SolidPen(0x10);
    d.brush = SolidBrush(0x20);
    return d;
}

}  // namespace

// A stock shape isn't stored as such: its outline is fetched from the library, stretched to the
// two corners and kept as a path. The returned header therefore already carries the path type, and
// the data has to be asked for in that form.
TEST_F(VectorDoc, StockShapeIsFittedIntoItsBoxAndStoredAsAPath) {
    auto d = StockDesc(0, KIVO_STOCK_LIBRARY);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_STOCK, &d, &h)), 1);
    ASSERT_EQ(Copy(Record(h)->header.type), VEC_OBJ_PATH);
    auto path = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_PATH, &path)), 1);
    ASSERT_EQ(Copy(path.count), 2);
    const VecVertex* p = path.points;
    EXPECT_EQ(Copy(p[0].x), 0);
    EXPECT_EQ(Copy(p[0].y), 0);
    // The outline itself is flat; its height comes from the box, whose corners share the same z.
    EXPECT_EQ(Copy(p[0].z), 5);
    EXPECT_EQ(Copy(p[1].x), 100);
    EXPECT_EQ(Copy(p[1].y), 50);
    EXPECT_EQ(Copy(path.types)[0], 6);
    EXPECT_EQ(Copy(path.brush.gdi.lbColor), 0x20u);
    VecObjectFreeData(VEC_OBJ_PATH, &path);

    // A library the caller loaded stays loaded.
    HMODULE mine = LoadLibraryA(KIVO_STOCK_LIBRARY);
    ASSERT_NE(Copy(mine), 0u);
    auto byHandle = StockDesc(1, nullptr);
    // A handle given by the caller takes the place of the name, which is null here; without
    // either, the add fails with -512, as the table in the next test shows.
    byHandle.library = mine;
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_STOCK, &byHandle, &h)), 1);
    // The lookup and the final FreeLibrary only succeed if the add didn't give up the caller's
    // reference.
    EXPECT_NE(Copy(GetProcAddress(mine, "K_VecStockGetCount")), nullptr);
    EXPECT_TRUE(FreeLibrary(mine));
}

// The code returned tells the stage that failed: -512 for finding the library or its functions,
// -506 for the shape index, -13 for the box and -1 for the outline the library delivers. A usable
// box has some width and height, finite corners and the same z at both.
TEST_F(VectorDoc, StockShapeFailuresStoreNothing) {
    const struct {
        const char* what;
        VecStockDesc desc;
        int result;
    } cases[] = {
        {"no name", StockDesc(0, nullptr), -512},
        {"no such library", StockDesc(0, "/nonexistent/libnothing.so"), -512},
        {"missing function", StockDesc(0, KIVO_STOCK_PARTIAL_LIBRARY), -512},
        {"index = count", StockDesc(5, KIVO_STOCK_LIBRARY), -506},
        {"negative index", StockDesc(-1, KIVO_STOCK_LIBRARY), -506},
        {"zero height", StockDesc(0, KIVO_STOCK_LIBRARY, {0, 5, 5, 0}, {100, 5, 5, 0}), -13},
        {"zero width", StockDesc(0, KIVO_STOCK_LIBRARY, {3, 0, 5, 0}, {3, 50, 5, 0}), -13},
        {"tilted box", StockDesc(0, KIVO_STOCK_LIBRARY, {0, 0, 5, 0}, {100, 50, 6, 0}), -13},
        {"NaN corner", StockDesc(0, KIVO_STOCK_LIBRARY, {std::nan(""), 0, 5, 0}, {100, 50, 5, 0}), -13},
        {"no points", StockDesc(2, KIVO_STOCK_LIBRARY), -1},
        {"negative count", StockDesc(3, KIVO_STOCK_LIBRARY), -1},
        {"library refuses", StockDesc(4, KIVO_STOCK_LIBRARY), -1},
    };
    for (const auto& c : cases) {
        // The table is const, while the add takes a description it may write to, so each case runs
        // on its own copy.
        VecStockDesc d = c.desc;
        EXPECT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_STOCK, &d, nullptr)), c.result) << c.what;
    }
    EXPECT_EQ(Copy(VecLayerAt(&doc, layer.index)->objects.live), 0);
    // Failures that come late, after the library has been asked for its outline, must not leave
    // points in the pool either.
    EXPECT_EQ(Copy(doc.pool.points.live), 0);
}

namespace {
// Notes the type of each member and answers 1 to go on. From the second call the list holds two
// entries and the answer is 7, which is to end the walk and reach the caller.
int CountMember(VectorDocument*, VecObjectRecord* member, void* user) {
    auto* seen = static_cast<std::vector<int>*>(user);
    seen->push_back(member->header.type);
    return seen->size() < 2 ? 1 : 7;
}
}  // namespace

// A clone has no points of its own, so its points operation reports a count of 0 and no index
// list. Given a callback, it visits the members of the group instead.
TEST_F(CloneDoc, PointsOwnsNoneButWalksTheGroupForACallback) {
    const VecContainerHandle g = AddGroup("g");
    auto rect = RectDesc(0, 0, 1, 1);
    auto line = LineDesc(0, 0, 1, 1);
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &g, VEC_OBJ_RECTANGLE, &rect, nullptr)), 1);
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &g, VEC_OBJ_LINE, &line, nullptr)), 1);
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &g, VEC_OBJ_LINE, &line, nullptr)), 1);
    auto d = CloneOf(g);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_CLONE, &d, &h)), 1);
    // The count of -1 and the odd pointer are stand-out starting values: the checks below pass
    // only if the operation overwrites both.
    int count = -1;
    int32_t* indexes = reinterpret_cast<int32_t*>(1);
    std::vector<int> seen;
    // The callback travels as a bare pointer, so the compiler can't check its signature against
    // the one the operation calls it with; a change to either has to be made in both.
    EXPECT_EQ(Copy(VecOps(VEC_OBJ_CLONE).points(Record(h), &count, &indexes, &doc,
                                                reinterpret_cast<void*>(&CountMember), &seen)),
              7);
    EXPECT_EQ(Copy(count), 0);
    EXPECT_EQ(Copy(indexes), nullptr);
    // The group has three members but two were seen, so the walk stopped at the 7 instead of
    // finishing first.
    EXPECT_EQ(Copy(seen), (std::vector<int>{VEC_OBJ_RECTANGLE, VEC_OBJ_LINE}));
}

// Turning by 30 degrees about (0,0) takes the square's corners to (0,0), (8.66,5), (3.66,13.66)
// and (-5,8.66). The copy can't stay a rectangle at this angle and becomes a polygon, while the
// member it came from must keep both its type and its points.
TEST_F(CloneDoc, TurnedCloneTurnsItsCopiesAndLeavesTheGroupAlone) {
    const VecContainerHandle g = AddGroup("g");
    auto rect = RectDesc(0, 0, 10, 10);
    VecObjectHeader original{};
    ASSERT_EQ(Copy(VecGroupAddObject(&doc, &g, VEC_OBJ_RECTANGLE, &rect, &original)), 1);
    auto d = CloneOf(g, {0, 0, 0, 0}, VEC_CLONE_NO_ORIGIN);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_CLONE, &d, &h)), 1);
    const VecVertex turn{0, 0, 30, 0}, origin{0, 0, 0, 0};
    ASSERT_EQ(Copy(VecRotate(&doc, &turn, &h, &origin, 1)), 1);
    ASSERT_EQ(Copy(VecDeferredFlush(&doc, 1)), 1);
    ASSERT_EQ(LiveObjects(), 1);
    VecContainer* l = VecLayerAt(&doc, layer.index);
    const VecObjectRecord* copy = nullptr;
    // Stops at the first live slot, which is enough because exactly one object is left; the
    // clone's vacated slot is passed over.
    for (int s = 0; s < l->objects.used && !copy; ++s)
        if (VecSlotArrayIsLive(&l->objects, s)) copy = static_cast<const VecObjectRecord*>(VecSlotArrayGet(&l->objects, s));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Copy(copy->header.type), VEC_OBJ_POLYGON);
    const VecVertex lo = copy->boundsMin, hi = copy->boundsMax;
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // In numbers -5 for the left edge, 8.66 for the right one and 13.66 for the top.
    EXPECT_NEAR(Copy(lo.x), -10 * s, 1e-9);
    EXPECT_NEAR(Copy(hi.x), 10 * c, 1e-9);
    EXPECT_NEAR(Copy(hi.y), 10 * (s + c), 1e-9);
    auto back = BlankDesc<VecRectDesc>(VEC_OBJ_RECTANGLE);
    // Reading the member through its first header also shows that it is still a rectangle in its
    // old place in the group.
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &original, VEC_OBJ_RECTANGLE, &back)), 1);
    EXPECT_EQ(Copy(Copy(back.corner2).x), 10);
    EXPECT_EQ(Copy(Copy(back.corner2).y), 10);
}
