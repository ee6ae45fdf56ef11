// Naming, finding and freeing of layers and groups through the name index.
#include <string>

#include "vector/containers.h"
#include "vector/document.h"
#include "vector/objects.h"
#include "vector/store.h"
#include "vector/vector_fixture.h"
#include "vector/view.h"

namespace {

VecGroupDesc GroupNamed(const char* name) {
    // The zeroed record supplies the terminator: at most one character less than the field is
    // copied, so a longer name is cut.
    VecGroupDesc g{};
    g.size = sizeof g;
    std::strncpy(g.name, name, sizeof g.name - 1);
    return g;
}

VecCloneDesc CloneOf(const VecContainerHandle& group) {
    auto clone = BlankDesc<VecCloneDesc>(VEC_OBJ_CLONE);
    clone.group = group;
    clone.scale = {1, 1, 1, 0};
    return clone;
}

}  // namespace

// The lowest free counter is found again after a deletion, and the counter
// limit still ends the numbering.
TEST_F(VectorDoc, NumberingReusesFreedNamesAndStopsAtItsLimit) {
    VecLayerDesc d{};
    d.size = sizeof d;
    VecContainerHandle fifth{};
    // The first layer keeps the plain "x" and the next ones get counters from 0, so turn 6 is x5
    // and turn 1000 is x999, the last counter there is.
    for (int i = 0; i < 1001; ++i) {
        // The call writes the name it chose back into the descriptor, so the plain name is put in
        // again each time.
        std::strcpy(d.name, "x");
        ASSERT_EQ(VecLayerAdd(&doc, &d, i == 6 ? &fifth : nullptr, 4), 1) << i;
    }
    EXPECT_STREQ(d.name, "x999");
    std::strcpy(d.name, "X");
    // Names compare without case, so "X" clashes with "x", and with counters 0 to 999 taken the
    // call fails and leaves the caller's name alone.
    EXPECT_EQ(VecLayerAdd(&doc, &d, nullptr, 4), VEC_ERR_LAYER_EXISTS);
    EXPECT_STREQ(d.name, "X");
    // This frees x5, and the next call must find that gap; the new name keeps the caller's
    // capital.
    ASSERT_EQ(VecLayerDelete(&doc, &fifth), 1);
    ASSERT_EQ(VecLayerAdd(&doc, &d, nullptr, 4), 1);
    EXPECT_STREQ(d.name, "X5");

    VecContainerHandle g[4];
    VecGroupDesc gd = GroupNamed("My Group");
    for (auto& h : g) {
        std::strcpy(gd.name, "My Group");
        ASSERT_EQ(VecGroupAdd(&doc, &gd, &h, 4), 1);
    }
    EXPECT_STREQ(gd.name, "My Group2");
    // The four are My Group, My Group0, My Group1 and My Group2, so g[1] is the one with 0.
    ASSERT_EQ(VecGroupDelete(&doc, &g[1]), 1);
    std::strcpy(gd.name, "MY GROUP");
    ASSERT_EQ(VecGroupAdd(&doc, &gd, nullptr, 4), 1);
    EXPECT_STREQ(gd.name, "MY GROUP0");
    VecContainerHandle found;
    ASSERT_EQ(VecGroupFind(&doc, "my group0", &found), 1);
    // The new group takes the old name but not the old slot: slots 0 to 3 were handed out before,
    // and the freed slot 1 stays empty.
    EXPECT_EQ(found.index, 4);
}

TEST_F(VectorDoc, FindFoldsCaseAndReadsFortyCharacters) {
    const std::string forty(40, 'n');
    VecGroupDesc gd = GroupNamed(forty.c_str());
    VecContainerHandle group;
    ASSERT_EQ(VecGroupAdd(&doc, &gd, &group, 0), 1);
    // Only the first 40 characters count: a tail after them is ignored, the 40th still decides, as
    // the final m shows, and a name of 39 does not match as a prefix.
    struct Case {
        std::string name;
        int result;
    } cases[] = {
        {forty, 1},
        {forty + "tail", 1},
        {std::string(39, 'n') + "N", 1},
        {std::string(39, 'n'), VEC_ERR_NO_GROUP},
        {std::string(39, 'n') + "m", VEC_ERR_NO_GROUP},
    };
    for (const Case& c : cases) {
        VecContainerHandle found{0, -7};
        EXPECT_EQ(VecGroupFind(&doc, c.name.c_str(), &found), c.result) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(found.index, group.index) << c.name;
        }
    }
}

// Emptied and refilled arrays must not answer with what they held before.
TEST_F(VectorDoc, FindForgetsContainersOfAResetDocument) {
    VecGroupDesc gd = GroupNamed("kept");
    ASSERT_EQ(VecGroupAdd(&doc, &gd, nullptr, 0), 1);
    gd = GroupNamed("other");
    ASSERT_EQ(VecGroupAdd(&doc, &gd, nullptr, 0), 1);
    ASSERT_EQ(VecDocDeleteAll(&doc, 0), 1);
    VecContainerHandle found;
    EXPECT_EQ(VecGroupFind(&doc, "kept", &found), VEC_ERR_NO_GROUP);
    EXPECT_EQ(VecLayerFind(&doc, "0", &found), VEC_ERR_NO_LAYER);
    gd = GroupNamed("other");
    // Slot 0 held "kept" before the reset and holds "other" now, so a stale entry for "kept" would
    // lead to a live group with another name.
    ASSERT_EQ(VecGroupAdd(&doc, &gd, nullptr, 0), 1);
    ASSERT_EQ(VecGroupFind(&doc, "other", &found), 1);
    EXPECT_EQ(found.index, 0);
    EXPECT_EQ(VecGroupFind(&doc, "kept", &found), VEC_ERR_NO_GROUP);
}

TEST_F(VectorDoc, CloneChainsAreRefusedOnlyWhenTheyClose) {
    VecContainerHandle a, b, c, d;
    for (VecContainerHandle* h : {&a, &b, &c, &d}) {
        VecGroupDesc gd = GroupNamed("g");
        ASSERT_EQ(VecGroupAdd(&doc, &gd, h, 4), 1);
        const VecRectDesc rect = RectDesc(0, 0, 1, 1);
        ASSERT_EQ(VecGroupAddObject(&doc, h, VEC_OBJ_RECTANGLE, &rect, nullptr), 1);
    }
    // Here a contains b and b contains c. Adding a to c would close the ring a, b, c, and adding a
    // to b the ring a, b, so expanding them would never end. Nothing contains d, so it may take a
    // and then c too, although c is then reached in two ways.
    VecCloneDesc clone = CloneOf(b);
    ASSERT_EQ(VecGroupAddObject(&doc, &a, VEC_OBJ_CLONE, &clone, nullptr), 1);
    clone = CloneOf(c);
    ASSERT_EQ(VecGroupAddObject(&doc, &b, VEC_OBJ_CLONE, &clone, nullptr), 1);
    clone = CloneOf(a);
    EXPECT_EQ(VecGroupAddObject(&doc, &c, VEC_OBJ_CLONE, &clone, nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecGroupAddObject(&doc, &b, VEC_OBJ_CLONE, &clone, nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecGroupAddObject(&doc, &d, VEC_OBJ_CLONE, &clone, nullptr), 1);
    clone = CloneOf(c);
    EXPECT_EQ(VecGroupAddObject(&doc, &d, VEC_OBJ_CLONE, &clone, nullptr), 1);
}

namespace {
int CountObjects(VectorDocument*, VecObjectHeader*, void* user) {
    ++*static_cast<int*>(user);
    return 1;
}

int CountEvents(VectorDocument*, int, VecEvent* event, void* user) {
    // A deletion raises one event before and one after, so counting phase 1 alone counts it once.
    // The 1 returned matters too, since a 0 before the work would veto it.
    if (event->phase == 1 && event->code == VEC_EVENT_OBJECT_DELETE) ++*static_cast<int*>(user);
    return 1;
}
}  // namespace

// Clones of every group go with it, in visible and hidden layers, excluded or
// not, with an event callback or without one.
TEST_F(VectorDoc, DeletingEverythingTakesEveryClone) {
    // Both rounds use the same document, so the second also checks that an emptied document can be
    // filled again.
    for (const bool withCallback : {false, true}) {
        VecContainerHandle groups[3];
        for (auto& g : groups) {
            VecGroupDesc gd = GroupNamed("g");
            ASSERT_EQ(VecGroupAdd(&doc, &gd, &g, 4), 1);
            const VecRectDesc rect = RectDesc(0, 0, 2, 2);
            ASSERT_EQ(VecGroupAddObject(&doc, &g, VEC_OBJ_RECTANGLE, &rect, nullptr), 1);
        }
        // With this clone the first group holds a member that depends on the third, so deleting
        // groups also has to deal with objects inside other groups.
        VecCloneDesc nested = CloneOf(groups[2]);
        ASSERT_EQ(VecGroupAddObject(&doc, &groups[0], VEC_OBJ_CLONE, &nested, nullptr), 1);
        VecLayerDesc ld{};
        ld.size = sizeof ld;
        ld.visible = 1;
        std::strcpy(ld.name, "shown");
        VecContainerHandle shown, hidden;
        ASSERT_EQ(VecLayerAdd(&doc, &ld, &shown, 4), 1);
        ld.visible = 0;
        std::strcpy(ld.name, "hidden");
        ASSERT_EQ(VecLayerAdd(&doc, &ld, &hidden, 4), 1);
        int added = 0;
        for (int i = 0; i < 7; ++i) {
            // The seven turns spread clones as 3, 2 and 2 over the groups. Turn 4 is marked
            // excluded and turn 5 lies in the hidden layer, while the rectangles all go to the
            // shown one.
            VecCloneDesc clone = CloneOf(groups[i % 3]);
            if (i == 4) clone.header.flags |= VEC_OBJ_FLAG_EXCLUDED;
            ASSERT_EQ(VecObjectAdd(&doc, i == 5 ? &hidden : &shown, VEC_OBJ_CLONE, &clone, nullptr), 1);
            const VecRectDesc rect = RectDesc(i, i, i + 1, i + 1);
            ASSERT_EQ(VecObjectAdd(&doc, &shown, VEC_OBJ_RECTANGLE, &rect, nullptr), 1);
            added += 2;
        }
        int deletions = 0;
        if (withCallback) {
            doc.eventCallback = CountEvents;
            doc.eventUser = &deletions;
        }
        ASSERT_EQ(VecDocDeleteAll(&doc, 0), 1);
        // The counter is local to this round, so the hook is removed before it goes out of scope.
        doc.eventCallback = nullptr;
        // Layer objects, and the group members: a rectangle each and the nested clone.
        if (withCallback) {
            // The layers held 14 objects, so 18 deletions are expected, each reported once.
            EXPECT_EQ(deletions, added + 3 + 1);
        }
        EXPECT_EQ(+doc.groups.used, 0);
        EXPECT_EQ(+doc.layers.used, 0);
        int left = 0;
        EXPECT_EQ(VecDocEnumObjects(&doc, CountObjects, &left, 0), 1);
        EXPECT_EQ(left, 0);
    }
}

// A group's bounds, like the extent, come from the members that are drawn:
// hidden members and clip paths take no part, whenever they are added, and
// a refresh after a transform keeps to the same rule.
TEST_F(VectorDoc, GroupBoundsLeaveOutHiddenMembersAndClipPaths) {
    VecGroupDesc gd = GroupNamed("g");
    VecContainerHandle group{};
    ASSERT_EQ(VecGroupAdd(&doc, &gd, &group, 4), 1);
    // This box encloses the drawn one and would win on all four sides if it counted.
    VecRectDesc clip = RectDesc(-100, -100, 100, 100);
    clip.header.flags = VEC_OBJ_FLAG_CLIP_PATH;
    ASSERT_EQ(VecGroupAddObject(&doc, &group, VEC_OBJ_RECTANGLE, &clip, nullptr), 1);
    const VecRectDesc drawn = RectDesc(1, 2, 3, 4);
    VecObjectHeader drawnHeader{};
    ASSERT_EQ(VecGroupAddObject(&doc, &group, VEC_OBJ_RECTANGLE, &drawn, &drawnHeader), 1);
    VecRectDesc hidden = RectDesc(50, 50, 60, 60);
    hidden.header.flags = VEC_OBJ_FLAG_HIDDEN;
    ASSERT_EQ(VecGroupAddObject(&doc, &group, VEC_OBJ_RECTANGLE, &hidden, nullptr), 1);
    auto expectBounds = [&](double x1, double y1, double x2, double y2) {
        const VecContainer* g = VecGroupAt(&doc, group.index);
        ASSERT_NE(g, nullptr);
        const VecVertex min = g->boundsMin, max = g->boundsMax;
        EXPECT_EQ(min.x, x1);
        EXPECT_EQ(min.y, y1);
        EXPECT_EQ(max.x, x2);
        EXPECT_EQ(max.y, y2);
    };
    expectBounds(1, 2, 3, 4);
    const VecVertex offset{10, 0, 0, 0};
    // Only x moves, so 1 to 3 becomes 11 to 13. Taking in the clip path would bring back -100, and
    // the hidden box 60.
    ASSERT_EQ(VecTranslate(&doc, &offset, &drawnHeader, 1), 1);
    expectBounds(11, 2, 13, 4);
}
