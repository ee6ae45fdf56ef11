/*
 * Feeds small SVG texts through the reader and the conversion and checks the shape of the
 * resulting vector document: which container an object lands in, its order, its flags, its links
 * and the extent. Most tests let Converted do everything in its constructor. Those that must
 * change something between reading and converting, such as an event callback, a registered id or
 * an armed allocation failure, pass false as its last argument and call Convert themselves. Groups
 * are inspected in two places, since their members live in the group container while the layer or
 * outer group holds a clone pointing at it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "convert/converted.h"
#include "convert/matrix.h"
#include "platform/test_hooks.h"
#include "support/packed.h"
#include "vector/document.h"
#include "vector/store.h"
#include "vector/transform.h"

namespace {

// Checks the indirection from layer to shape: the layer's clone names group 0, whose only member
// is a clone naming group 1, which holds the rectangle. The circle after both groups has to land
// directly in the layer, behind the clone.
TEST(ConvertDriver, NestedGroupsArePlacedThroughClones) {
    Converted c(Svg("<g><g><rect width='5' height='5'/></g></g><circle r='3'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    ASSERT_EQ(Copy(c.groupCount()), 2);
    // The outer group was made first.
    auto outer = c.group(0), inner = c.group(1);
    ASSERT_EQ(Copy(inner.size()), 1u);
    EXPECT_EQ(Copy(inner[0].type), VEC_OBJ_RECTANGLE);
    ASSERT_EQ(Copy(outer.size()), 1u);
    EXPECT_EQ(Copy(outer[0].type), VEC_OBJ_CLONE);
    auto clone = c.data<VecCloneDesc>(outer[0]);
    EXPECT_EQ(Copy(clone.group.index), 1);
    EXPECT_EQ(Copy(clone.cloneFlags), 8);
    auto layer = c.objects();
    ASSERT_EQ(Copy(layer.size()), 2u);
    EXPECT_EQ(Copy(layer[0].type), VEC_OBJ_CLONE);
    EXPECT_EQ(Copy(c.data<VecCloneDesc>(layer[0]).group.index), 0);
    EXPECT_EQ(Copy(layer[1].type), VEC_OBJ_CIRCLE);
}

// A group closes after the last record of its subtree, whatever lies below
// its children; defs and clipPath contents are its hidden members.
TEST(ConvertDriver, GroupsCloseAfterTheirWholeSubtree) {
    struct Case {
        const char* body;
        // Expected number of members of group 0, hidden ones included; 0 skips the count.
        size_t inGroup;
    } cases[] = {
        {"<g><defs><rect width='1' height='1'/></defs><rect width='2' height='2'/></g>", 2},
        {"<g><clipPath id='c'><path d='M0 0 L1 1'/></clipPath><rect width='2' height='2'/></g>", 2},
        {"<g><rect width='1' height='1'><title>t</title></rect><rect width='2' height='2'/></g>", 2},
        {"<g><switch><rect width='1' height='1'/></switch><rect width='2' height='2'/></g>", 2},
        {"<g><g/><rect width='2' height='2'/></g>", 2},
        {"<g><text>a<tspan>b</tspan></text><rect width='2' height='2'/></g>", 0},  // 0: only the rect is checked
    };
    // The circle appended to each body shows where the group ended: had it stayed open too long,
    // the circle would be a member of it and not the last object of the layer.
    for (const Case& k : cases) {
        Converted c(Svg(std::string(k.body) + "<circle r='4'/>"));
        ASSERT_EQ(Copy(c.result), 1) << k.body;
        auto group = c.group(0);
        if (k.inGroup) {
            EXPECT_EQ(group.size(), k.inGroup) << k.body;
        }
        ASSERT_FALSE(group.empty()) << k.body;
        // The visible rect comes last in each body, so a group closed too early, say at the end of
        // the inner defs, would lose it to the layer.
        EXPECT_EQ(Copy(group.back().type), VEC_OBJ_RECTANGLE) << k.body;
        EXPECT_FALSE(group.back().flags & VEC_OBJ_FLAG_HIDDEN) << k.body;
        auto layer = c.objects();
        ASSERT_FALSE(layer.empty()) << k.body;
        EXPECT_EQ(Copy(layer.back().type), VEC_OBJ_CIRCLE) << k.body;
        EXPECT_EQ(Copy(layer[layer.size() - 2].type), VEC_OBJ_CLONE) << k.body;
    }
}

// Collects the link targets attached to an object, in list order. An object without an extension
// yields an empty list, which the tests read as "not linked".
std::vector<std::string> Links(Converted& c, const VecObjectHeader& header) {
    std::vector<std::string> targets;
    VecObjectExtension* extension = VecObjectGetExtension(&c.doc, &header);
    for (int k = 0; extension && k < extension->linkCount; ++k) targets.push_back(extension->links[k].target);
    return targets;
}

// A link's content stays where it stands, in its group in document order.
TEST(ConvertDriver, LinksStayInPlaceAndEndWithTheirSubtree) {
    // The first anchor sits inside a group and the second directly in the layer. The title and the
    // use with an unresolved reference add no objects, which is why the layer holds four and not
    // more.
    Converted c(Svg("<g><a xlink:href='#t'><rect width='1' height='1'/></a><rect width='2' height='2'/></g>"
                    "<a xlink:href='http://x/'><title>x</title><rect width='3' height='3'/>"
                    "<rect width='4' height='4'/><use xlink:href='#nothing'/></a><rect width='5' height='5'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    auto layer = c.objects();
    ASSERT_EQ(Copy(layer.size()), 4u);  // group clone, two linked rects, last rect
    EXPECT_EQ(Copy(layer[0].type), VEC_OBJ_CLONE);
    EXPECT_EQ(Copy(Links(c, layer[1])), std::vector<std::string>{"http://x/"});
    // The second rect of the same anchor is linked as well, so the link lasts until the anchor's
    // subtree ends and is not used up by its first shape.
    EXPECT_EQ(Copy(Links(c, layer[2])), std::vector<std::string>{"http://x/"});
    EXPECT_TRUE(Links(c, layer[3]).empty());
    auto group = c.group(0);
    ASSERT_EQ(Copy(group.size()), 2u);
    EXPECT_EQ(Copy(Links(c, group[0])), std::vector<std::string>{"#t"});
    EXPECT_TRUE(Links(c, group[1]).empty());
}

// An anchor without href still has to be matched by its own end. In the second anchor the inner
// link covers only the 2x2 rect; the 3x3 rect after it is back under the outer anchor, which has
// no target to give.
TEST(ConvertDriver, AnchorsWithoutHrefOrGroupStillOpenAndClose) {
    Converted c(Svg("<a transform='translate(5,0)'><rect width='1' height='1'/></a>"
                    "<a><a xlink:href='#in'><rect width='2' height='2'/></a><rect width='3' height='3'/></a>"
                    "<rect width='4' height='4'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    auto layer = c.objects();
    ASSERT_EQ(Copy(layer.size()), 4u);
    EXPECT_TRUE(Links(c, layer[0]).empty());
    EXPECT_EQ(Copy(Links(c, layer[1])), std::vector<std::string>{"#in"});
    EXPECT_TRUE(Links(c, layer[2]).empty());
    EXPECT_TRUE(Links(c, layer[3]).empty());
}

// Drives the group stack directly, without a document. Applying the scale first and the
// translation second takes the point (1,1) to (12,22), hence e = 10 and f = 20; composed the other
// way round they would be 20 and 40.
TEST(ConvertDriver, GroupMatricesComposeStepByStep) {
    SvgTransform* list = nullptr;
    ASSERT_EQ(SvgParseTransformList("translate(10,20) scale(2)", &list), 1);
    SvgGroupStackNode* top = nullptr;
    int active = 1;
    ASSERT_EQ(SvgGroupStackPush(&top, 0, list), 1);
    const SvgMatrix& m = top->matrix;
    EXPECT_EQ(Copy(m.a), 2); EXPECT_EQ(Copy(m.b), 0); EXPECT_EQ(Copy(m.c), 0); EXPECT_EQ(Copy(m.d), 2); EXPECT_EQ(Copy(m.e), 10); EXPECT_EQ(Copy(m.f), 20);
    // The list can go once it is pushed, because the node keeps a composed matrix of its own.
    SvgFreeTransformList(&list);
    ASSERT_EQ(SvgParseTransformList("skewX(30)", &list), 1);
    ASSERT_EQ(SvgGroupStackPush(&top, 0, list), 1);
    EXPECT_EQ(Copy(top->matrix.e), 10);  // the skew inherits the enclosing matrix unchanged
    EXPECT_EQ(Copy(top->matrix.a), 2);
    SvgFreeTransformList(&list);
    // The active flag stays 1 while an enclosing node remains and drops to 0 only with the last
    // pop, which also leaves top null.
    SvgGroupStackPop(&top, &active);
    EXPECT_EQ(active, 1);
    SvgGroupStackPop(&top, &active);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(top, nullptr);
    // A null matrix counts as not being the identity, so a caller can't take the answer false as
    // proof that there is a matrix.
    EXPECT_FALSE(SvgMatrixIsIdentity(nullptr));
    SvgMatrix identity;
    SvgMatrixIdentity(&identity);
    EXPECT_TRUE(SvgMatrixIsIdentity(&identity));
}

// Event callback that lets everything pass except the third object add, counted in the int behind
// user and only in phase 0. A fourth add would pass again, so a walk that went on after the veto
// would show up as an extra object.
int VetoThirdAdd(VectorDocument*, int, VecEvent* event, void* user) {
    if (event->code != VEC_EVENT_OBJECT_ADD || event->phase != 0) return 1;
    return ++*static_cast<int*>(user) == 3 ? -42 : 1;
}

TEST(ConvertDriver, AFailureEndsTheWalkAndKeepsEarlierObjects) {
    // Conversion is held back so the callback can be installed first. The second rect lies far out
    // at x = 100, so an extent computed from the two surviving objects would differ visibly from
    // the one taken before.
    Converted c(Svg("<rect x='1' y='1' width='1' height='1'/><rect x='100' width='1' height='1'/>"
                    "<rect width='3' height='3'/><rect width='4' height='4'/>"),
                nullptr, false);
    int adds = 0;
    c.doc.eventCallback = VetoThirdAdd;
    c.doc.eventUser = &adds;
    VecVertex min, max;
    VecDocGetExtent(&c.doc, &min, &max);
    // The callback's own code has to come back unchanged, not replaced by a general error.
    EXPECT_EQ(Copy(c.Convert()), -42);
    EXPECT_EQ(Copy(c.objects().size()), 2u);
    VecVertex afterMin, afterMax;
    VecDocGetExtent(&c.doc, &afterMin, &afterMax);
    EXPECT_EQ(Copy(afterMax.x), max.x);  // no extent after a failure
}

// The page's y axis points down and the document's points up, so y changes sign: the rect spans
// -10 to -30 and the circle 0 to -10. In x they reach from 10 to 45. The origin is the middle of
// that box: (10 + 45) / 2 = 27.5 and (-30 + 0) / 2 = -15.
TEST(ConvertDriver, SuccessSetsTheExtentAndCentresTheOrigin) {
    Converted c(Svg("<rect x='10' y='10' width='10' height='20' stroke='none'/><circle cx='40' cy='5' r='5' "
                    "stroke='none'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    VecVertex min, max;
    ASSERT_EQ(Copy(VecDocGetExtent(&c.doc, &min, &max)), 1);
    EXPECT_DOUBLE_EQ(min.x, 10);
    EXPECT_DOUBLE_EQ(max.x, 45);
    EXPECT_DOUBLE_EQ(min.y, -30);
    EXPECT_DOUBLE_EQ(max.y, 0);
    EXPECT_DOUBLE_EQ(c.doc.pool.origin.x, 27.5);
    EXPECT_DOUBLE_EQ(c.doc.pool.origin.y, -15);
}

// Every allocation of a conversion, failed in turn: -1 or success, and
// nothing left behind either way (the sanitizer build sees the rest).
TEST(ConvertDriver, EveryFailedAllocationIsOutOfMemoryAndLeaksNothing) {
    // Mixes a transformed group, a link, a path with an arc, a nested group, a polyline and a
    // rounded rect, so that failures strike in many different stages of the conversion.
    const std::string text = Svg(
        "<g transform='translate(1,2)'><a xlink:href='#x'><path d='M0 0 L5 5 A3 3 0 0 1 9 9 Z' fill='red'/>"
        "</a><g><polyline points='0,0 1,1 2,0' fill='none'/><rect rx='2' width='9' height='9'/></g></g>");
    for (AllocSource source : {AllocSource::Kernel, AllocSource::Runtime}) {
        int failures = 0;
        // Has no upper bound of its own: once n exceeds the number of allocations the conversion
        // makes, nothing fails, the result is 1 and the loop ends. The document is read anew each
        // round because a conversion uses up its records.
        for (int n = 1;; ++n) {
            Converted c(text, nullptr, false);
            ASSERT_EQ(Copy(c.readResult), 1);
            // Taken after reading, so that only what the conversion adds is measured.
            const long liveRuntime = PlatformLiveAllocations(AllocSource::Runtime);
            PlatformTestFailAllocation(source, n);
            const int result = c.Convert();
            // Disarmed before anything else runs. In the last round the failure has not struck yet
            // and could otherwise hit the cleanup or the next reading.
            PlatformTestFailAllocation(source, 0);
            VecDocDeleteAll(&c.doc, 0);
            EXPECT_TRUE(result == 1 || result == FLT_ERR_NO_MEMORY) << n << " " << result;
            // Even a failure inside the nested group must unwind the stack completely.
            EXPECT_EQ(Copy(c.context->groupStackTop), nullptr);
            // Not an equality: converted shapes release their records, so fewer allocations may be
            // live than before.
            EXPECT_LE(PlatformLiveAllocations(AllocSource::Runtime), liveRuntime) << n;
            if (result == 1) break;
            ++failures;
            ASSERT_LT(n, 500);
        }
        // At least one failure must have been seen, or the loop would have proved nothing for this
        // source.
        EXPECT_GT(failures, 0);
    }
}

}  // namespace

namespace {

// The expected sequence is the clip path's hidden object, a clip object, the clipped rect, an
// empty clip object that ends the clipping, and the unclipped rect.
TEST(ConvertDriver, ClippedElementsNameTheirClipAndResetItAfterwards) {
    Converted c(Svg("<clipPath id='c'><path d='M0 0 L5 5 L0 5'/></clipPath>"
                    "<rect clip-path='url(#c)' width='5' height='5'/><rect width='6' height='6'/>"),
                nullptr, false);
    // The clipPath reader is not in yet: its id is registered by hand.
    c.RegisterId(c.record(SVG_ELEMENT_CLIP_PATH), "c");
    ASSERT_EQ(c.Convert(), 1);
    auto objects = c.objects();
    ASSERT_EQ(objects.size(), 5u);
    // The clip path's own object, its fill (it strokes nothing), is not drawn.
    EXPECT_TRUE(objects[0].flags & VEC_OBJ_FLAG_HIDDEN);
    EXPECT_EQ(Copy(objects[1].flags), VEC_OBJ_FLAG_CLIP_PATH);
    // A clipped shape names its clip through userValue, which holds the slot of the clip path's
    // own object; -1 below means no clip.
    EXPECT_EQ(Copy(objects[2].userValue), Copy(objects[0].slot));
    EXPECT_EQ(Copy(objects[3].flags), VEC_OBJ_FLAG_CLIP_PATH);
    PathData reset(&c.doc, objects[3]);
    EXPECT_EQ(Copy(reset.desc.count), 0);
    EXPECT_EQ(Copy(objects[4].userValue), -1);
    VecRenderOptions options{};
    VecDocGetRenderOptions(&c.doc, &options);
    EXPECT_EQ(Copy(options.clipCombineMode), 5);
}

// A group that draws nothing, because its g is not displayed or all it holds
// is hidden, is placed hidden; one that draws through an inner group is not.
TEST(ConvertDriver, GroupsThatDrawNothingArePlacedHidden) {
    // The hidden flag is looked for on the clone in the layer, not on the members. Even an empty g
    // gets a clone, and display='inline' on a child can't undo display='none' on its group.
    struct Case {
        const char* body;
        bool hidden;
    } cases[] = {
        {"<g display='none'><rect width='1' height='1' display='inline'/></g>", true},
        {"<g><defs><rect width='1' height='1'/></defs></g>", true},
        {"<g><rect width='1' height='1' visibility='hidden'/></g>", true},
        {"<g/>", true},
        {"<g><rect width='1' height='1'/></g>", false},
        {"<g><g><rect width='1' height='1'/></g></g>", false},
    };
    for (const Case& k : cases) {
        Converted c(Svg(k.body));
        ASSERT_EQ(Copy(c.result), 1) << k.body;
        const auto layer = c.objects();
        ASSERT_EQ(layer.size(), 1u) << k.body;
        ASSERT_EQ(Copy(layer[0].type), VEC_OBJ_CLONE) << k.body;
        EXPECT_EQ((layer[0].flags & VEC_OBJ_FLAG_HIDDEN) != 0, k.hidden) << k.body;
    }
}

// A drawn shape's record gives up what it owns once converted; the shapes a
// clip path reads later keep theirs.
TEST(ConvertDriver, DrawnShapesReleaseTheirRecordsOnceConverted) {
    Converted c(Svg("<clipPath id='c'><path d='M0 0 L5 5 L0 5'/></clipPath>"
                    "<path clip-path='url(#c)' d='M1 1 L4 1 L4 4 Z' fill='#123456'/>"
                    "<rect clip-path='url(#c)' width='5' height='5'/>"),
                nullptr, false);
    c.RegisterId(c.record(SVG_ELEMENT_CLIP_PATH), "c");
    // Two records are paths; the display value tells them apart, being zero for the one inside the
    // clipPath.
    int drawn = -1, clipping = -1;
    for (int i = 0; i < c.context->recordCount; ++i)
        if (c.context->records[i].type == SVG_ELEMENT_PATH) (c.context->records[i].display ? drawn : clipping) = i;
    ASSERT_GE(drawn, 0);
    ASSERT_GE(clipping, 0);
    // Looked up before converting, since record() could not find it once it is released.
    const int rect = c.record(SVG_ELEMENT_RECT);
    ASSERT_EQ(c.Convert(), 1);
    EXPECT_EQ(SvgRecordAt(c.context, drawn), nullptr);
    EXPECT_EQ(SvgRecordAt(c.context, rect), nullptr);
    const SvgElementRecord* kept = SvgRecordAt(c.context, clipping);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(SvgAreaOf<SvgPathElementData>(kept)->d.segments, nullptr);
    EXPECT_NE(SvgRecordAt(c.context, c.record(SVG_ELEMENT_CLIP_PATH)), nullptr);
    // One hidden object for the clip path, then three for each shape: the clip, the shape and the
    // reset, so 1 + 2 * 3 = 7.
    EXPECT_EQ(c.objects().size(), 7u) << "both shapes drawn, each with its clip, as without the release";
}

// Undisplayed shapes are converted and flagged, not dropped, so they still take their place in the
// order. The rect in the group has no visibility of its own and inherits it from the g.
TEST(ConvertDriver, HiddenElementsAreFlagged) {
    Converted c(Svg("<rect display='none' width='1' height='1'/><rect visibility='hidden' width='1' height='1'/>"
                    "<g visibility='hidden'><rect width='1' height='1'/></g><rect width='1' height='1'/>"
                    "<defs><rect width='1' height='1'/></defs>"));
    ASSERT_EQ(c.result, 1);
    auto objects = c.objects();
    ASSERT_EQ(objects.size(), 5u);  // two rects, the clone, a rect, the rect in defs
    EXPECT_TRUE(objects[0].flags & VEC_OBJ_FLAG_HIDDEN);
    EXPECT_TRUE(objects[1].flags & VEC_OBJ_FLAG_HIDDEN);
    EXPECT_TRUE(c.group(0)[0].flags & VEC_OBJ_FLAG_HIDDEN);
    EXPECT_FALSE(objects[3].flags & VEC_OBJ_FLAG_HIDDEN);
    EXPECT_TRUE(objects[4].flags & VEC_OBJ_FLAG_HIDDEN);
}

}  // namespace

namespace {

// The member's own translation moves it to 500..510, while the second rect covers 0..10. An extent
// that took the member at its untransformed place would end at 10.
TEST(ConvertDriver, GroupMembersMovedByTheirOwnTransformCountForTheExtent) {
    Converted c(Svg("<g><rect width='10' height='10' stroke='none' transform='translate(500,0)'/></g>"
                    "<rect width='10' height='10' stroke='none'/>"));
    ASSERT_EQ(c.result, 1);
    VecVertex min, max;
    ASSERT_EQ(VecDocGetExtent(&c.doc, &min, &max), 1);
    EXPECT_DOUBLE_EQ(min.x, 0);
    EXPECT_DOUBLE_EQ(max.x, 510);
}

}  // namespace
