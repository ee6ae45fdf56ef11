/*
 * Checks the vector document record on its own: its defaults and release, the fitting of its
 * extent to a pixel size, the slot arrays that hold its parts, its render options and the events
 * around changes. Tests outside the fixture set up and free what they use themselves, while those
 * on VectorDoc start with a document ready for use. Event tests hang a logging callback on the
 * document, whose 0 in the before phase stops the operation.
 */
#include <cmath>

#include "vector/containers.h"
#include "vector/doc_init.h"
#include "vector/document.h"
#include "vector/events.h"
#include "vector/objects.h"
#include "vector/slot_array.h"
#include "vector/view.h"
#include "vector_fixture.h"

TEST(VecDocument, InitWritesDefaults) {
    VectorDocument doc;
    // The record starts full of junk, so a field that init skipped would show 0x5A bytes instead
    // of passing by chance.
    std::memset(&doc, 0x5A, sizeof doc);
    ASSERT_EQ(VecDocInit(&doc), 1);
    // The unary plus hands the macro a copied value instead of a reference to the field.
    EXPECT_EQ(+(doc.size), static_cast<int32_t>(sizeof(VectorDocument)));
    EXPECT_EQ(+(doc.stamp), VEC_DOC_STAMP);
    EXPECT_EQ(+(doc.pointSharingOff), 1);
    EXPECT_EQ(+(doc.background), 0xFFFFFFu);
    EXPECT_EQ(+(doc.activeLayer), -1);
    EXPECT_EQ(+(doc.renderMode), 2);
    EXPECT_EQ(+(doc.stateFlags), 1);
    EXPECT_EQ(+(doc.reservedColor), 0x7F7F7Fu);
    EXPECT_EQ(+(doc.selection.flags), 11);
    EXPECT_EQ(+(doc.selection.pen.style), static_cast<int>(PS_DOT));
    EXPECT_EQ(+(doc.selection.brush.gdi.lbHatch), HS_DIAGCROSS);
    EXPECT_STREQ(doc.units.name, "pixels");
    EXPECT_EQ(+(doc.hit.tolerance), 2);
    EXPECT_EQ(+(doc.layers.stride), static_cast<int32_t>(sizeof(VecContainer)));
    EXPECT_EQ(+(doc.layers.freeMarker), VEC_FREE_SLOT_MARKER);
    EXPECT_EQ(+(doc.pool.points.growBy), 1000);
    EXPECT_EQ(VecDocInit(nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecDocFree(&doc), 1);
}

TEST(VecDocument, FitSizeTable) {
    struct Case {
        double dx, dy;
        int mode;
        uint32_t w, h, ew, eh;
    } cases[] = {
        {0, 0, 0, 640, 480, 1, 1},     {0, 0, 3, 640, 480, 1, 1},   {200, 100, 0, 640, 480, 640, 320},
        {200, 100, 1, 640, 480, 640, 480}, {200, 100, 2, 640, 480, 640, 320}, {200, 100, 3, 640, 480, 960, 480},
        {100, 100, 1, 4, 25, 4, 25},   {1000, 1000, 1, 4, 25, 4, 25}, {10, 10, 1, 0, 0, 1, 1},
        {1, 1, 1, 2, 3, 2, 3},         {10, 4, 1, 1, 1, 1, 1},      {1e-300, 1, 2, 640, 480, 640, 0x7FFFFFFF},
    };
    VectorDocument doc;
    ASSERT_EQ(VecDocInit(&doc), 1);
    for (const Case& c : cases) {
        // With 200 x 100 into 640 x 480, mode 2 keeps the width and gives a height of 320, mode 3
        // keeps the height and gives a width of 960, and mode 1 keeps both. An empty extent gives
        // 1 x 1, and the huge height that a width of 1e-300 leads to is held at the largest
        // int32_t.
        doc.pool.extentMax = {c.dx, c.dy, 0, 0};
        uint32_t w = c.w, h = c.h;
        ASSERT_EQ(VecDocFitSize(&doc, c.mode, &w, &h), 1);
        EXPECT_EQ(w, c.ew) << c.dx << "x" << c.dy << " mode " << c.mode;
        EXPECT_EQ(h, c.eh) << c.dx << "x" << c.dy << " mode " << c.mode;
    }
    // 0.4 becomes 1 and 2.5 becomes 3.
    doc.pool.extentMax = {4, 10, 0, 0};
    uint32_t w = 1, h = 25;
    ASSERT_EQ(VecDocFitSize(&doc, 1, &w, &h), 1);
    EXPECT_EQ(w, 1u);
    w = 5;
    h = 2;
    doc.pool.extentMax = {2, 4, 0, 0};
    ASSERT_EQ(VecDocFitSize(&doc, 4, &w, &h), 1);
    EXPECT_EQ(h, 2u);
    doc.pool.extentMax = {-1, 4, 0, 0};
    EXPECT_EQ(VecDocFitSize(&doc, 0, &w, &h), FLT_ERR_BAD_ARGUMENT);
    // NaN fails every ordered comparison, so a test for less than zero alone would let it through.
    doc.pool.extentMax = {NAN, 4, 0, 0};
    EXPECT_EQ(VecDocFitSize(&doc, 0, &w, &h), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecDocFitSize(&doc, 0, nullptr, &h), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecDocFree(&doc), 1);
}

TEST(VecDocument, FitRoundsHalvesUp) {
    VectorDocument doc;
    ASSERT_EQ(VecDocInit(&doc), 1);
    doc.pool.extentMax = {10, 4, 0, 0};
    uint32_t w = 25, h = 1;  // mode 2: scale 2.5 gives 25 x 10; mode 3: 0.25 gives 2.5 x 1
    ASSERT_EQ(VecDocFitSize(&doc, 3, &w, &h), 1);
    // Rounding halves to even would give 2 here.
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 1u);
    EXPECT_EQ(VecDocFree(&doc), 1);
}

TEST(VecSlotArray, AppendPushRemoveClear) {
    VecSlotArray a{};
    VecSlotArrayInit(&a, 8, 2, VEC_FREE_SLOT_MARKER);
    const int64_t item = 7;
    EXPECT_EQ(VecSlotArrayAppend(&a, &item, 8), 0);
    EXPECT_EQ(VecSlotArrayAppend(&a, &item, 8), 1);
    EXPECT_EQ(VecSlotArrayAppend(&a, &item, 8), 2);
    EXPECT_EQ(VecSlotArrayRemove(&a, 1), 1);
    EXPECT_EQ(VecSlotArrayRemove(&a, 1), 1);  // already free: counted once
    EXPECT_EQ(+(a.live), 2);
    // Append goes past the freed slot 1, so that index does not come to mean another item; used
    // counts the hole and live does not.
    EXPECT_EQ(VecSlotArrayAppend(&a, &item, 8), 3);
    EXPECT_FALSE(VecSlotArrayIsLive(&a, 1));
    EXPECT_EQ(+(a.used), 4);
    EXPECT_EQ(+(a.live), 3);
    EXPECT_EQ(VecSlotArrayGet(&a, 4), nullptr);
    EXPECT_EQ(VecSlotArrayGet(&a, -1), nullptr);
    EXPECT_EQ(VecSlotArrayRemove(&a, -1), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecSlotArraySet(&a, &item, 8, 9), FLT_ERR_BAD_ARGUMENT);
    // All four slots are taken, so this append has to grow, and the failed allocation must leave
    // used and capacity as they were.
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(VecSlotArrayAppend(&a, &item, 8), FLT_ERR_NO_MEMORY);
    EXPECT_EQ(+(a.used), 4);
    EXPECT_EQ(+(a.capacity), 4);
    VecSlotArrayFree(&a);

    VecSlotArrayInit(&a, 4, 2, VEC_FREE_SLOT_MARKER);
    const int32_t v = 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VecSlotArrayPush(&a, &v, 4), i);
    // Clearing frees the items but leaves used at 3. Push then fills the first free slot, where
    // Append passed over one above.
    EXPECT_EQ(VecSlotArrayClear(&a), 1);
    EXPECT_EQ(+(a.used), 3);
    EXPECT_EQ(VecSlotArrayPush(&a, &v, 4), 0);
    VecSlotArrayFree(&a);
}

// Both appends grow by half again, never by less than the array's step, and
// keep every item where it was.
TEST(VecSlotArray, GrowthIsGeometricAndAtLeastTheStep) {
    for (bool dense : {false, true}) {
        SCOPED_TRACE(dense ? "push" : "append");
        VecSlotArray a{};
        VecSlotArrayInit(&a, 4, 10, VEC_FREE_SLOT_MARKER);
        int growths = 0;
        for (int32_t i = 0; i < 100000; ++i) {
            const int32_t before = a.capacity;
            ASSERT_EQ(dense ? VecSlotArrayPush(&a, &i, 4) : VecSlotArrayAppend(&a, &i, 4), i);
            if (a.capacity == before) continue;
            ++growths;
            // The step decides while the array is small, as from 10 to 20, and the half takes over
            // later, as from 30 to 45.
            EXPECT_GE(a.capacity, before + 10);
            EXPECT_GE(a.capacity, before + before / 2);
        }
        // Growing by exactly these minimums, 0, 10, 20, 30, 45, 67 and so on, passes 100000 at the
        // 24th growth; steps of 10 alone would need 10000.
        EXPECT_LE(growths, 25);
        for (int32_t i = 0; i < 100000; i += 999) EXPECT_EQ(*static_cast<int32_t*>(VecSlotArrayGet(&a, i)), i);
        VecSlotArrayFree(&a);
    }
}

TEST_F(VectorDoc, FreeRefusesWrongSizeUnchanged) {
    VectorDocument copy;
    doc.size = 972;
    std::memcpy(&copy, &doc, sizeof doc);
    EXPECT_EQ(VecDocFree(&doc), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(std::memcmp(&copy, &doc, sizeof doc), 0);
    // The right size goes back in, or the document would still be refused when it is next freed.
    doc.size = sizeof(VectorDocument);
}

TEST_F(VectorDoc, RenderOptionsKeepPaletteCache) {
    const uint8_t cache[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(doc.renderOptions.paletteCache, cache, 8);
    VecRenderOptions in;
    // The 0xEE bytes also fill the caller's own paletteCache, so copying the whole record would be
    // noticed below.
    std::memset(&in, 0xEE, sizeof in);
    in.clipCombineMode = 5;
    EXPECT_EQ(VecDocSetRenderOptions(&doc, &in), 1);
    VecRenderOptions out;
    EXPECT_EQ(VecDocGetRenderOptions(&doc, &out), 1);
    EXPECT_EQ(+(out.clipCombineMode), 5);
    EXPECT_EQ(std::memcmp(out.paletteCache, cache, 8), 0);
    std::memset(doc.renderOptions.paletteCache, 0, 8);
    EXPECT_EQ(VecDocSetRenderOptions(&doc, nullptr), FLT_ERR_BAD_ARGUMENT);
}

namespace {
struct EventLog {
    std::vector<std::tuple<int, int, int, int>> seen;  // code, phase, depth, flags
    int veto = 0;
};
int LogEvent(VectorDocument*, int depth, VecEvent* e, void* user) {
    auto* log = static_cast<EventLog*>(user);
    log->seen.emplace_back(e->code, e->phase, depth, e->flags);
    return (e->phase == 0 && e->code == log->veto) ? 0 : 1;
}
}  // namespace

TEST_F(VectorDoc, EventsNestVetoAndMark) {
    EventLog log;
    doc.eventCallback = LogEvent;
    doc.eventUser = &log;
    log.veto = VEC_EVENT_PAN;
    const int32_t pan[2] = {3, 4};
    // The veto comes back as the result, the pan stays unset and the depth returns to 0; a depth
    // left raised would shift the events that follow.
    EXPECT_EQ(VecDocSetPan(&doc, pan), 0);
    EXPECT_EQ(+(doc.panX), 0);
    EXPECT_EQ(+(doc.eventDepth), 0);

    log.seen.clear();
    log.veto = 0;
    auto rect = RectDesc(0, 0, 1, 1);
    VecObjectHeader h;
    ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, &h), 1);
    // Without a handle every object goes: the outer deletion runs at depth 0, and the rectangle's
    // own pair at depth 1 lies between its before and after.
    ASSERT_EQ(VecObjectDelete(&doc, nullptr, 0), 1);
    // The enumerated delete nests one deletion inside the outer one.
    const std::vector<std::tuple<int, int, int, int>> expected = {
        {10040, 0, 0, 0x100}, {10040, 1, 0, 0x100}, {10041, 0, 0, 0x100},
        {10041, 0, 1, 0x100}, {10041, 1, 1, 0x100}, {10041, 1, 0, 0x100}};
    EXPECT_EQ(log.seen, expected);

    VecGroupDesc g{};
    g.size = sizeof g;
    std::strcpy(g.name, "g");
    VecContainerHandle group;
    ASSERT_EQ(VecGroupAdd(&doc, &g, &group, 0), 1);
    log.seen.clear();
    ASSERT_EQ(VecGroupAddObject(&doc, &group, VEC_OBJ_RECTANGLE, &rect, nullptr), 1);
    // An object added to a group carries no 0x100 mark, unlike the one added to a layer above.
    EXPECT_EQ(std::get<3>(log.seen.at(0)), 0);

    log.veto = VEC_EVENT_OBJECT_ADD;
    EXPECT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, &h), 0);
    EXPECT_EQ(+(doc.eventDepth), 0);
    VecEvent bad{};
    bad.phase = 2;
    EXPECT_EQ(VecDocDispatchEvent(&doc, &bad), FLT_ERR_BAD_ARGUMENT);
}

TEST(VecDocument, EventOnUnstampedRecordInitialisesIt) {
    VectorDocument doc;
    // Zeroes leave the stamp wrong, so the call has to write the defaults first and set the origin
    // after them, or the y of 2 would be lost.
    std::memset(&doc, 0, sizeof doc);
    VecVertex origin{1, 2, 3, 0};
    EXPECT_EQ(VecDocSetOrigin(&doc, &origin), 1);
    EXPECT_EQ(+(doc.stamp), VEC_DOC_STAMP);
    EXPECT_EQ(+(doc.pool.origin.y), 2);
    EXPECT_EQ(VecDocFree(&doc), 1);
}

TEST_F(VectorDoc, FreeKeepsEventHookAndDropsFontHook) {
    EventLog log;
    doc.eventCallback = LogEvent;
    doc.eventUser = &log;
    doc.fontCallback = [](VectorDocument*, LOGFONTA*, void*) { return 1; };
    ASSERT_EQ(VecDocFree(&doc), 1);
    EXPECT_EQ(+(doc.eventCallback), &LogEvent);
    EXPECT_EQ(+(doc.eventUser), &log);
    EXPECT_EQ(+(doc.fontCallback), nullptr);
    // The event hook outlived the first free, so a second one asks it again and can be refused.
    log.veto = VEC_EVENT_FREE;
    EXPECT_EQ(VecDocFree(&doc), 0);
    ASSERT_EQ(VecLayerAdd(&doc, nullptr, nullptr, 0), FLT_ERR_BAD_ARGUMENT);
    VecLayerDesc desc{};
    desc.size = sizeof desc;
    desc.visible = 1;
    // The log dies with this test body, so its hook is taken off. The layer added next shows that
    // a freed document can be used again.
    doc.eventCallback = nullptr;
    ASSERT_EQ(VecLayerAdd(&doc, &desc, &layer, 0), 1);
}
