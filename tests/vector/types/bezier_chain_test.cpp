// Bezier chain objects: storage, validation, data round trips and drawing.
#include <algorithm>
#include <string>
#include <vector>

#include "support/packed.h"
#include "vector/geometry.h"
#include "vector/objects.h"
#include "vector/render/draw_bezier_chain.h"
#include "vector/render/render_fixture.h"
#include "vector/store.h"
#include "vector/types/bezier_chain.h"

namespace {

// Degrees (2, 3): segment 0 uses points 0-2, segment 1 points 2-5.
VecVertex g_points[6] = {{-15, 0, 0, 0}, {-10, 10, 0, 0}, {-5, 0, 0, 0},
                         {0, -10, 0, 0}, {5, 10, 0, 0},   {12, 0, 0, 0}};

// Stores the two pointers as given, so points and degrees must outlive the description. The points
// array must hold one more entry than the degrees add up to.
VecBezierChainDesc ChainDesc(VecVertex* points, int32_t* degrees, int segments, VecPen pen = SolidPen(0x000001)) {
    auto d = BlankDesc<VecBezierChainDesc>(VEC_OBJ_BEZIER_CHAIN);
    d.points = points;
    d.degrees = degrees;
    d.segmentCount = segments;
    d.pen = pen;
    return d;
}

// Searching backwards from position 0 can only match at the very start, which makes this a prefix
// test. Passing the opening bracket too, as in "LineTo(", shuts out calls with a longer name.
int CountPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Builds the text of a journal entry, such as MoveToEx(12,34), so that a call can be found by
// plain comparison. It has to match the journal's format to the character.
std::string At(const POINT& p, const char* call) {
    return std::string(call) + "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

}  // namespace

TEST_F(VectorDoc, BezierChainStoresItsControlPointsDegreesAndPen) {
    int32_t degrees[2] = {2, 3};
    // Neighbouring segments share an end point, so the total is one more than the sum of the
    // degrees: 1 + 2 + 3 = 6.
    EXPECT_EQ(VecBezierChainPointCount(2, degrees), 6);
    auto d = ChainDesc(g_points, degrees, 2, SolidPen(0x123456));
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_BEZIER_CHAIN, &d, &h)), 1);
    // The box of the control points, not of the curve.
    const VecObjectRecord* r = Record(h);
    // Segment 0 itself only rises to y = 5, half the height of its middle control point, yet the
    // stored maximum is 10.
    EXPECT_EQ(Copy(r->boundsMin.x), -15);
    EXPECT_EQ(Copy(r->boundsMin.y), -10);
    EXPECT_EQ(Copy(r->boundsMax.x), 12);
    EXPECT_EQ(Copy(r->boundsMax.y), 10);

    auto back = BlankDesc<VecBezierChainDesc>(VEC_OBJ_BEZIER_CHAIN);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_BEZIER_CHAIN, &back)), 1);
    EXPECT_EQ(Copy(back.segmentCount), 2);
    ASSERT_NE(Copy(back.points), nullptr);
    EXPECT_EQ(Copy(back.points[5].x), 12);
    EXPECT_EQ(Copy(back.degrees[1]), 3);
    EXPECT_EQ(Copy(back.pen.color), 0x123456u);

    // New degrees of the same segment count and point total replace the old.
    int32_t swapped[2] = {3, 2};
    // 3 + 2 needs six points just like 2 + 3, so the new list fits the stored arrays. The edits go
    // straight into the arrays that VecObjectGetData allocated for back.
    back.degrees[0] = 3;
    back.degrees[1] = 2;
    back.points[0].x = -18;
    ASSERT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_BEZIER_CHAIN, &back)), 1);
    auto again = BlankDesc<VecBezierChainDesc>(VEC_OBJ_BEZIER_CHAIN);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_BEZIER_CHAIN, &again)), 1);
    EXPECT_EQ(Copy(again.degrees[0]), swapped[0]);
    EXPECT_EQ(Copy(again.degrees[1]), swapped[1]);
    EXPECT_EQ(Copy(Record(h)->boundsMin.x), -18);
    EXPECT_EQ(Copy(VecObjectFreeData(VEC_OBJ_BEZIER_CHAIN, &again)), 1);

    // Another segment count, another point total or a bad degree changes nothing:
    // the stored arrays are sized for what was stored.
    const int32_t badSets[][3] = {{2, 2, 1}, {4, 2, 0}, {3, 0, 0}, {1, 4, 0}};
    // The third number selects a segment count of 3. Degrees 4, 2 would need seven points, not
    // six; 3, 0 holds a zero degree; 1, 4 has the right total of six but a degree below 2.
    for (const auto& set : badSets) {
        int32_t degreesIn[2] = {set[0], set[1]};
        // A shallow copy: it borrows the points of back and gets a local degree list, so it must
        // not be freed itself. With a count of 3 the list still has two entries, so the count has
        // to be refused before the list is read to its end.
        auto bad = back;
        bad.degrees = degreesIn;
        bad.segmentCount = set[2] ? 3 : 2;
        EXPECT_EQ(Copy(VecObjectSetData(&doc, &h, VEC_OBJ_BEZIER_CHAIN, &bad)), FLT_ERR_BAD_ARGUMENT) << set[0];
    }
    // Reading back after the four refusals shows that none of them wrote part of its data before
    // failing.
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_BEZIER_CHAIN, &again)), 1);
    EXPECT_EQ(Copy(again.degrees[0]), 3);
    EXPECT_EQ(Copy(again.points[0].x), -18);
    EXPECT_EQ(Copy(VecObjectFreeData(VEC_OBJ_BEZIER_CHAIN, &again)), 1);
    EXPECT_EQ(Copy(VecObjectFreeData(VEC_OBJ_BEZIER_CHAIN, &back)), 1);
    EXPECT_EQ(Copy(VecObjectDelete(&doc, &h, 0)), 1);
}

// A degree must be at least 2 and at most the maximum, in every position of the list. The two
// INT32_MAX entries would overflow a 32-bit point total, and the refusal has to come before any
// points are read, as g_points holds just six.
TEST_F(VectorDoc, BezierChainRefusesDegreeListsThatCannotBeAChain) {
    struct Case {
        std::vector<int32_t> degrees;
        bool nullList;
    };
    const Case cases[] = {
        {{1}, false},        {{0}, false},       {{-3}, false},     {{2, 1}, false},
        {{}, false},         {{2}, true},        {{VEC_BEZIER_CHAIN_MAX_DEGREE + 1}, false},
        {{INT32_MAX, INT32_MAX}, false},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> degrees = c.degrees;
        // The null list still claims one segment, so it is the missing pointer that gets refused,
        // whereas the empty list is refused for its count of 0.
        auto d = ChainDesc(g_points, c.nullList ? nullptr : degrees.data(), static_cast<int>(degrees.size()));
        VecObjectHeader h{};
        EXPECT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_BEZIER_CHAIN, &d, &h)), FLT_ERR_BAD_ARGUMENT)
            << (degrees.empty() ? 0 : degrees[0]);
    }
    // Many high segments together would stall drawing as one would.
    const int atBound = static_cast<int>(VEC_BEZIER_CHAIN_MAX_WORK / (VEC_BEZIER_CHAIN_MAX_DEGREE * 1024));
    // This many segments of the highest degree use up the work limit and are still accepted. One
    // more segment of degree 2, harmless alone, makes the count return -1, so the limit applies to
    // the sum over the chain.
    std::vector<int32_t> many(static_cast<size_t>(atBound), VEC_BEZIER_CHAIN_MAX_DEGREE);
    EXPECT_EQ(VecBezierChainPointCount(atBound, many.data()), 1 + atBound * VEC_BEZIER_CHAIN_MAX_DEGREE);
    many.push_back(2);
    EXPECT_EQ(VecBezierChainPointCount(atBound + 1, many.data()), -1);
}

// Lets the first, second, third and fourth kernel allocation fail in turn. If an add makes fewer
// allocations than n, it succeeds and its object is deleted; otherwise it must report lack of
// memory.
TEST_F(VectorDoc, BezierChainStoreFailuresLeaveNothingBehind) {
    int32_t degrees[2] = {2, 3};
    auto d = ChainDesc(g_points, degrees, 2);
    for (int n = 1; n <= 4; ++n) {
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        VecObjectHeader h{};
        const int r = VecObjectAdd(&doc, &layer, VEC_OBJ_BEZIER_CHAIN, &d, &h);
        // The failure is switched off before anything else runs, so it can't hit the deletion or a
        // later round.
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        if (r == 1) EXPECT_EQ(Copy(VecObjectDelete(&doc, &h, 0)), 1);
        else EXPECT_EQ(r, FLT_ERR_NO_MEMORY) << n;
    }
    // The teardown checks that no kernel block outlives the document.
}

TEST_F(VectorDoc, BezierChainTransformMovesEveryControlPoint) {
    int32_t degrees[2] = {2, 3};
    auto d = ChainDesc(g_points, degrees, 2);
    VecObjectHeader h{};
    ASSERT_EQ(Copy(VecObjectAdd(&doc, &layer, VEC_OBJ_BEZIER_CHAIN, &d, &h)), 1);
    const VecVertex scale{1, 1, 1, 0}, none{0, 0, 0, 0}, move{100, 0, 0, 0};
    VecTransform t;
    // Only the translation has an effect: scale 1, no rotation and origin 0 leave the rest alone.
    // So -15 becomes 85 and 12 becomes 112, and the stored box has to follow.
    VecTransformBuild(&t, &scale, &none, &move, &none);
    ASSERT_EQ(VecObjectTransform(&doc, &t, &h, 1), 1);
    auto back = BlankDesc<VecBezierChainDesc>(VEC_OBJ_BEZIER_CHAIN);
    ASSERT_EQ(Copy(VecObjectGetData(&doc, &h, VEC_OBJ_BEZIER_CHAIN, &back)), 1);
    EXPECT_EQ(Copy(back.points[0].x), 85);
    EXPECT_EQ(Copy(back.points[5].x), 112);
    EXPECT_EQ(Copy(Record(h)->boundsMax.x), 112);
    EXPECT_EQ(Copy(VecObjectFreeData(VEC_OBJ_BEZIER_CHAIN, &back)), 1);
}

TEST(BezierCasteljau, ReducesToThePointOnTheCurve) {
    // Quadratic (0,0) (65,130) (130,0): the middle sample is (65, 65).
    float p[6] = {0, 0, 65, 130, 130, 0};
    // Works in place on x, y pairs and leaves the result in the first pair. The two weights add up
    // to 65, so 32.5 each means the middle: y = 0.5*130 = 65.
    VecBezierCasteljau(p, 32.5f, 32.5f, 2);
    EXPECT_NEAR(p[0], 65.0f, 1e-3);
    EXPECT_NEAR(p[1], 65.0f, 1e-3);
    float ends[6] = {7, 9, 65, 130, 130, 3};
    // With weights 0 and 65 the result must be the last control point alone; the 7 and 9 of the
    // first may not leak in.
    VecBezierCasteljau(ends, 0, 65, 2);
    EXPECT_NEAR(ends[0], 130.0f, 1e-3);
    EXPECT_NEAR(ends[1], 3.0f, 1e-3);
}

TEST_F(RenderDoc, BezierChainDrawsSixtySixSamplesPerSegment) {
    int32_t degrees[2] = {2, 3};
    auto d = ChainDesc(g_points, degrees, 2);
    Add(VEC_OBJ_BEZIER_CHAIN, &d);
    // Starting the journal after the object was added leaves just the calls of the rendering to
    // count.
    GdiJournalStart(dc);
    ASSERT_EQ(Render(), 1);
    const auto calls = GdiJournalTake(dc);
    // Steps 0 to 65 of a curve, both ends included, make 66 samples, and two segments make 132.
    EXPECT_EQ(CountPrefix(calls, "LineTo("), 132);
    // Each segment starts at its first control point; the shared point is
    // where the first ends and the second starts.
    const POINT first = Device(-15, 0), shared = Device(-5, 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), At(first, "MoveToEx")), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), At(shared, "MoveToEx")), 1);
    // At least one and not exactly one, because neighbouring samples can round to the same device
    // pixel.
    EXPECT_GE(std::count(calls.begin(), calls.end(), At(shared, "LineTo")), 1);
    // The quadratic's middle sample is (-10,5), halfway up to its control point at y = 10.
    EXPECT_EQ(Pixel(Device(-10, 5).x, Device(-10, 5).y), 0x000001u);  // the first segment's apex
}

// GDI draws a styled pen wider than one pixel solid when it is made by CreatePen, so the renderer
// has to cut the curve into dashes itself. A single degree of 2 uses just the first three of
// g_points.
TEST_F(RenderDoc, BezierChainWithAStyledWidePenIsDashed) {
    int32_t degrees[1] = {2};
    VecPen pen = SolidPen(0x000001, 2);
    pen.style = PS_DASH;
    auto d = ChainDesc(g_points, degrees, 1, pen);
    Add(VEC_OBJ_BEZIER_CHAIN, &d);
    GdiJournalStart(dc);
    ASSERT_EQ(Render(), 1);
    const auto calls = GdiJournalTake(dc);
    // The samples go to the dash walker, not to one LineTo each.
    EXPECT_LT(CountPrefix(calls, "LineTo("), 66);
    // Guards against passing by drawing nothing, which would also give fewer than 66 lines.
    EXPECT_NE(Painted().right, 0);
}

TEST_F(RenderDoc, BezierChainSegmentWithoutMemoryDrawsNothing) {
    const POINT control[3] = {{0, 0}, {10, 20}, {20, 0}};
    GdiJournalStart(dc);
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    // The memory is obtained before the first GDI call, so on failure the journal stays empty and
    // no half-drawn curve is left.
    EXPECT_EQ(VecBezierChainDrawSegment(dc, control, 3, 2, 0), FLT_ERR_NO_MEMORY);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    EXPECT_TRUE(GdiJournalTake(dc).empty());
    EXPECT_EQ(VecBezierChainDrawSegment(dc, control, 3, 0, 0), FLT_ERR_BAD_ARGUMENT);
    // Degree 2 needs three control points and gets two; the line before has enough points but a
    // degree of 0. The last call shows that the same input works once memory is available.
    EXPECT_EQ(VecBezierChainDrawSegment(dc, control, 2, 2, 0), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecBezierChainDrawSegment(dc, control, 3, 2, 1), 1);
}
