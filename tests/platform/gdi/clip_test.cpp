// Clip regions and region arithmetic: every combine mode through
// ExtSelectClipRgn and SelectClipPath, with and without a clip before.
#include <vector>

#include "platform/gdi/canvas.h"

using namespace gditest;

namespace {

// A and B are 8 by 8 squares that overlap from 6 to 10. The regions built in the tests repeat
// these numbers, so a change here has to be made there too.
bool InA(int x, int y) { return Box(2, 2, 10, 10)(x, y); }
bool InB(int x, int y) { return Box(6, 6, 14, 14)(x, y); }

struct ModeCase {
    int mode;
    std::function<bool(int, int)> withClip;     // clip A combined with B
    std::function<bool(int, int)> withoutClip;  // no clip combined with B
};

// Expected results for each combine mode. Where no clip was set, the DC behaves as if the whole
// surface were the clip: AND leaves B, OR leaves everything, and XOR and DIFF both leave what lies
// outside B. COPY ignores the old clip either way.
std::vector<ModeCase> ModeCases() {
    auto all = [](int, int) { return true; };
    return {
        {RGN_AND, [](int x, int y) { return InA(x, y) && InB(x, y); }, InB},
        {RGN_OR, [](int x, int y) { return InA(x, y) || InB(x, y); }, all},
        {RGN_XOR, [](int x, int y) { return InA(x, y) != InB(x, y); }, [](int x, int y) { return !InB(x, y); }},
        {RGN_DIFF, [](int x, int y) { return InA(x, y) && !InB(x, y); }, [](int x, int y) { return !InB(x, y); }},
        {RGN_COPY, InB, InB},
    };
}

// Paints the entire surface black, so the pixels that change are exactly those the clip lets
// through. The brush has to stay selected until PatBlt is done, which the scope of `fill` takes
// care of.
void FillAll(Canvas& canvas) {
    SolidFill fill(canvas.dc(), kBlack);
    PatBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), PATCOPY);
}

TEST(GdiClip, ExtSelectClipRgnCombinesByEveryMode) {
    HRGN a = CreateRectRgn(2, 2, 10, 10);
    HRGN b = CreateRectRgn(6, 6, 14, 14);
    for (const ModeCase& c : ModeCases()) {
        SCOPED_TRACE(c.mode);
        for (bool clipped : {true, false}) {
            // A new canvas for each round, so that no clip is carried over from the previous mode.
            Canvas canvas(16, 16);
            if (clipped) SelectClipRgn(canvas.dc(), a);
            // Region `b` is used again for every mode, so combining it into the clip must not
            // alter it.
            EXPECT_NE(ExtSelectClipRgn(canvas.dc(), b, c.mode), RGN_ERROR);
            FillAll(canvas);
            EXPECT_EQ(canvas.Mask(), canvas.MaskOf(clipped ? c.withClip : c.withoutClip)) << clipped;
        }
    }
    DeleteObject(a);
    DeleteObject(b);
}

TEST(GdiClip, SelectClipPathCombinesByEveryModeAndTakesThePath) {
    for (const ModeCase& c : ModeCases()) {
        SCOPED_TRACE(c.mode);
        Canvas canvas(16, 16);
        HRGN a = CreateRectRgn(2, 2, 10, 10);
        SelectClipRgn(canvas.dc(), a);
        DeleteObject(a);  // the DC holds a copy
        // Between BeginPath and EndPath the rectangle is recorded and not drawn. That matters for
        // the mask below, where a stray outline would count as painted pixels.
        BeginPath(canvas.dc());
        Rectangle(canvas.dc(), 6, 6, 14, 14);
        EndPath(canvas.dc());
        ASSERT_TRUE(SelectClipPath(canvas.dc(), c.mode));
        // GetPath gives -1 when the DC has no finished path, so this shows that SelectClipPath
        // consumed it.
        EXPECT_EQ(GetPath(canvas.dc(), nullptr, nullptr, 0), -1) << "the path is used up";
        FillAll(canvas);
        EXPECT_EQ(canvas.Mask(), canvas.MaskOf(c.withClip));
    }
}

TEST(GdiClip, SelectClipPathFailsWithoutAnEndedPathOrAValidMode) {
    Canvas canvas(16, 16);
    HRGN a = CreateRectRgn(2, 2, 10, 10);
    SelectClipRgn(canvas.dc(), a);
    EXPECT_FALSE(SelectClipPath(canvas.dc(), RGN_AND)) << "no path";
    BeginPath(canvas.dc());
    Rectangle(canvas.dc(), 6, 6, 14, 14);
    EXPECT_FALSE(SelectClipPath(canvas.dc(), RGN_AND)) << "path still open";
    EndPath(canvas.dc());
    // The path is complete by now, so the mode alone can be the reason for failing. 0 and 6 lie
    // just outside the valid range of 1 to 5.
    EXPECT_FALSE(SelectClipPath(canvas.dc(), 0));
    EXPECT_FALSE(SelectClipPath(canvas.dc(), 6));
    FillAll(canvas);
    EXPECT_EQ(canvas.Mask(), canvas.MaskOf(InA)) << "the clip is unchanged";
    DeleteObject(a);
}

// The clip box and kind are those of the part of the clip on the surface.
TEST(GdiClip, GetClipBoxTakesWhatLiesOnTheSurface) {
    Canvas canvas(16, 16);
    // The first frame lies wholly to the left of the surface and the second wholly inside it.
    const RECT frames[] = {{-8, 2, -2, 6}, {3, 4, 9, 11}};
    const int counts[] = {4, 4};
    // Both frames are laid end to end as four corners each, which `counts` then splits into two
    // polygons.
    std::vector<POINT> points;
    for (const RECT& f : frames)
        points.insert(points.end(), {{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}});
    // Each region is created here and deleted at the end of its round in the loop. The pair of
    // rectangles is complex as a whole, but just one of them touches the surface, so the expected
    // kind is simple. The rectangle from -5 to 10 is cut to 0 to 10.
    const struct {
        const char* name;
        HRGN region;
        int kind;
        RECT box;
    } cases[] = {
        {"an ellipse inside", CreateEllipticRgn(2, 3, 12, 13), COMPLEXREGION, {2, 3, 12, 13}},
        {"a rectangle across the corner", CreateRectRgn(-5, -5, 10, 10), SIMPLEREGION, {0, 0, 10, 10}},
        {"one of two rectangles on it", CreatePolyPolygonRgn(points.data(), counts, 2, ALTERNATE), SIMPLEREGION,
         {3, 4, 9, 11}},
        {"nothing on it", CreateRectRgn(20, 20, 30, 30), NULLREGION, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectClipRgn(canvas.dc(), c.region);
        // Starts with values that no case expects, so the zeros of the empty clip must really have
        // been written.
        RECT box{-1, -1, -1, -1};
        EXPECT_EQ(GetClipBox(canvas.dc(), &box), c.kind);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        DeleteObject(c.region);
    }
}

TEST(GdiClip, GetClipRgnCopiesAndSelectingNullRemovesTheClip) {
    Canvas canvas(16, 16);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 0 when there is no clip, 1 when it has copied one, and -1 on an error
    // such as the zero handle tried below. The region receiving the copy has to exist beforehand.
    EXPECT_EQ(GetClipRgn(canvas.dc(), copy), 0);
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    // Without a clip the box is the whole surface, here 16 wide.
    EXPECT_EQ(box.right, 16);
    HRGN a = CreateRectRgn(2, 3, 10, 12);
    SelectClipRgn(canvas.dc(), a);
    SetRectRgn(a, 0, 0, 1, 1);  // changing the region later leaves the clip alone
    EXPECT_EQ(GetClipRgn(canvas.dc(), copy), 1);
    EXPECT_EQ(GetRgnBox(copy, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 12);
    EXPECT_EQ(GetClipRgn(canvas.dc(), 0), -1);
    SelectClipRgn(canvas.dc(), 0);
    EXPECT_EQ(GetClipRgn(canvas.dc(), copy), 0);
    FillAll(canvas);
    // All 16 * 16 pixels are painted, so removing the clip left no limit behind.
    EXPECT_EQ(canvas.Count(), 256);
    DeleteObject(a);
    DeleteObject(copy);
}

TEST(GdiRegions, CombineRgnMembershipAndKinds) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // The three points tell the areas apart: (0, 0) lies in A alone, (7, 7) in both and (12, 12)
    // in B alone.
    struct Probe {
        int mode, kind;
        bool at00, at77, at1212;
    };
    // The kind is simple just where the result is one rectangle. AND gives the square from 5 to
    // 10, while DIFF leaves an L shape, which is complex. COPY takes the first region and ignores
    // the second, so (12, 12) stays outside.
    for (const Probe& p : std::vector<Probe>{{RGN_AND, SIMPLEREGION, false, true, false},
                                             {RGN_OR, COMPLEXREGION, true, true, true},
                                             {RGN_XOR, COMPLEXREGION, true, false, true},
                                             {RGN_DIFF, COMPLEXREGION, true, false, false},
                                             {RGN_COPY, SIMPLEREGION, true, true, false}}) {
        SCOPED_TRACE(p.mode);
        EXPECT_EQ(CombineRgn(out, a, b, p.mode), p.kind);
        EXPECT_EQ(PtInRegion(out, 0, 0) != 0, p.at00);
        EXPECT_EQ(PtInRegion(out, 7, 7) != 0, p.at77);
        EXPECT_EQ(PtInRegion(out, 12, 12) != 0, p.at1212);
    }
    // Right and bottom edges are outside.
    EXPECT_TRUE(PtInRegion(a, 9, 9));
    EXPECT_FALSE(PtInRegion(a, 10, 5));
    EXPECT_FALSE(PtInRegion(a, 5, 10));
    HRGN far = CreateRectRgn(20, 20, 30, 30);
    EXPECT_EQ(CombineRgn(out, a, far, RGN_AND), NULLREGION);
    EXPECT_EQ(CombineRgn(out, a, b, 0), RGN_ERROR);
    // A number that was not handed out as a handle, in place of the second region.
    EXPECT_EQ(CombineRgn(out, a, 0x7FFFFFF0, RGN_OR), RGN_ERROR);
    // Moves the region itself: 0 to 10 becomes 3 to 13 across and 4 to 14 down, so (12, 13) is now
    // inside, and `same` is built to match.
    EXPECT_EQ(OffsetRgn(a, 3, 4), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(a, 12, 13));
    HRGN same = CreateRectRgn(3, 4, 13, 14);
    EXPECT_TRUE(EqualRgn(a, same));
    // Each delete must succeed, which also shows that the failed combinations above left the
    // handles valid.
    for (HRGN r : {a, b, out, far, same}) EXPECT_TRUE(DeleteObject(r));
}

// Regions of many bands with gaps between them combine pixel by pixel as
// their membership says.
TEST(GdiRegions, CombineRgnOfCurvedAndHollowRegions) {
    // A rectangle with a smaller one inside it. ALTERNATE turns the inner one into a hole, so rows
    // through it have two separate runs.
    const POINT frames[] = {{2, 20}, {30, 20}, {30, 38}, {2, 38}, {8, 24}, {24, 24}, {24, 34}, {8, 34}};
    const int counts[] = {4, 4};
    const HRGN shapes[] = {CreateEllipticRgn(1, 1, 26, 30), CreateEllipticRgn(12, 6, 38, 22),
                           CreatePolyPolygonRgn(frames, counts, 2, ALTERNATE)};
    for (HRGN shape : shapes) ASSERT_NE(shape, 0u);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // Each shape is also paired with itself, where AND and OR must give it back unchanged and XOR
    // and DIFF must come out empty.
    for (int first = 0; first < 3; ++first)
        for (int second = 0; second < 3; ++second)
            for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
                SCOPED_TRACE(testing::Message() << first << " with " << second << ", mode " << mode);
                HRGN a = shapes[first], b = shapes[second];
                CombineRgn(out, a, b, mode);
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) {
                        // Membership of the two inputs serves as the reference, so this checks
                        // CombineRgn and not whether the shapes themselves are right.
                        const bool inA = PtInRegion(a, x, y), inB = PtInRegion(b, x, y);
                        const bool in = mode == RGN_AND ? inA && inB
                                        : mode == RGN_OR ? inA || inB
                                        : mode == RGN_XOR ? inA != inB
                                                          : inA && !inB;
                        // Stops at the first wrong pixel, since one bad band could otherwise
                        // report hundreds of failures.
                        ASSERT_EQ(PtInRegion(out, x, y) != 0, in) << x << "," << y;
                    }
            }
    for (HRGN shape : shapes) DeleteObject(shape);
    DeleteObject(out);
}

TEST(GdiRegions, PolygonRegionsFollowTheFillMode) {
    // Two overlapping squares drawn the same way round: a hole only in ALTERNATE.
    const POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const int counts[] = {4, 4};
    // At (7, 7) a line outwards crosses two edges, an even number, which ALTERNATE counts as
    // outside. Both squares run the same way, so the winding number there is 2, and WINDING fills
    // whatever is not zero.
    HRGN alternate = CreatePolyPolygonRgn(points, counts, 2, ALTERNATE);
    HRGN winding = CreatePolyPolygonRgn(points, counts, 2, WINDING);
    EXPECT_FALSE(PtInRegion(alternate, 7, 7));
    EXPECT_TRUE(PtInRegion(winding, 7, 7));
    EXPECT_TRUE(PtInRegion(alternate, 2, 2));
    // One point encloses nothing, and 3 is neither of the two fill modes. Both calls return no
    // region, so there is nothing to delete.
    EXPECT_EQ(CreatePolygonRgn(points, 1, ALTERNATE), 0u);
    EXPECT_EQ(CreatePolygonRgn(points, 4, 3), 0u);
    DeleteObject(alternate);
    DeleteObject(winding);
}

}  // namespace
