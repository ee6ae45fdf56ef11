// The dash walker: patterns, the calls a walk makes, and its bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_hooks.h"
#include "platform/kernel.h"
#include "platform/test_hooks.h"
#include "vector/render/dash.h"

namespace {

// A small bitmap DC with a pen selected and the call journal running.
class DashCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        KernelBitmapInit(&bitmap_, KERNEL_BITMAP_DESC_SIZE, 64, 64, 24);
        ASSERT_EQ(KernelBitmapAllocData(&bitmap_, 1), 1);
        dc = KernelBitmapGetDC(&bitmap_);
        ASSERT_NE(dc, 0u);
    }
    // The stock object goes back into the DC before the pen is deleted, because GDI must not
    // delete an object that is still selected. A test that never calls Use leaves pen_ at 0 and
    // skips this.
    void TearDown() override {
        if (pen_) {
            SelectObject(dc, old_);
            DeleteObject(pen_);
        }
        KernelBitmapReleaseDC(dc);
        KernelBitmapFree(&bitmap_);
    }
    // Call it at most once per test, since pen_ and old_ hold a single pen for TearDown. A width
    // above 1 makes the pen geometric. The journal starts last, so creating and selecting the pen
    // leave no entries in it.
    void Use(DWORD style, DWORD width, DWORD count = 0, const DWORD* entries = nullptr) {
        const LOGBRUSH brush{BS_SOLID, 0, 0};
        pen_ = ExtCreatePen(style | (width > 1 ? PS_GEOMETRIC : 0), width, &brush, count, entries);
        ASSERT_NE(pen_, 0u);
        old_ = SelectObject(dc, pen_);
        GdiJournalStart(dc);
    }
    // Taking the calls also empties the journal while recording goes on, so tests call this with
    // the result ignored to drop setup calls.
    std::vector<std::string> Calls() { return GdiJournalTake(dc); }

    HDC dc = 0;

private:
    BitmapDescription bitmap_{};
    HPEN pen_ = 0;
    HGDIOBJ old_ = 0;
};

using CallList = std::vector<std::string>;

}  // namespace

// Dashes and gaps scale with the width while a dot stays 1 long: width 3 gives a dash of 6 and a
// gap of 6 for kind 1, but a dot of 1 and a gap of 6 for kind 2.
TEST(DashPattern, StylesGiveTheirEntries) {
    struct Case {
        int kind;
        uint32_t width;
        std::vector<int> entries;
    } cases[] = {
        {1, 3, {6, 6}},
        {2, 3, {1, 6}},
        {3, 2, {4, 4, 1, 4}},
        {4, 2, {4, 4, 1, 4, 1, 4}},
        {0, 2, {}},
    };
    for (const Case& c : cases) {
        DashPenDesc pen{};
        pen.width = c.width;
        int entries[DASH_MAX_ENTRIES];
        const int n = DashBuildPattern(entries, 1, &pen, c.kind);
        EXPECT_EQ(std::vector<int>(entries, entries + n), c.entries) << "kind " << c.kind;
    }
    DashPenDesc user{};
    user.entryCount = 9;
    int entries[DASH_MAX_ENTRIES];
    EXPECT_EQ(DashBuildPattern(entries, 1, &user, 11), 0) << "more than 8 entries is solid";

    // The styles carry PS_GEOMETRIC to show that the type bits do not disturb the mapping.
    // PS_USERSTYLE (7) becomes kind 11, and styles 5, 6 and 8 fall back to kind 0, which has no
    // pattern.
    const std::pair<uint32_t, int> kinds[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {6, 0}, {7, 11}, {8, 0}};
    for (auto [style, kind] : kinds) EXPECT_EQ(DashPenStyleKind(style | PS_GEOMETRIC), kind) << style;
}

TEST_F(DashCanvas, AWideDashedLineAlternatesDashesAndGaps) {
    Use(PS_DASH, 3);
    MoveToEx(dc, 0, 0, nullptr);
    Calls();
    EXPECT_EQ(DashLineTo(dc, 30, 0), 1);
    EXPECT_EQ(Calls(), (CallList{"LineTo(6,0)", "MoveToEx(12,0)", "LineTo(18,0)", "MoveToEx(24,0)", "LineTo(30,0)"}));
    // Like GDI's LineTo, the walk must leave the current position at the end of the line, or a
    // following segment would start in the wrong place.
    POINT at{};
    GetCurrentPositionEx(dc, &at);
    EXPECT_EQ(at.x, 30);
}

// The pattern is 4 on, 4 off. The first side is 5 long: the dash takes 4 and the gap 1, so 3 of
// the gap carry over to (5,3). The next dash ends at (5,7) and the last 3 units fall in a gap,
// which makes no call.
TEST_F(DashCanvas, APolylinePatternRunsOnAroundCorners) {
    Use(PS_DASH, 2);
    const POINT corner[3] = {{0, 0}, {5, 0}, {5, 10}};
    EXPECT_EQ(DashPolyline(dc, corner, 3), 1);
    EXPECT_EQ(Calls(), (CallList{"MoveToEx(0,0)", "LineTo(4,0)", "MoveToEx(5,3)", "LineTo(5,7)"}));
}

TEST_F(DashCanvas, DotsComeEveryTwoWidthsPlusOne) {
    Use(PS_DOT, 3);
    const POINT line[2] = {{0, 0}, {14, 0}};
    EXPECT_EQ(DashPolyline(dc, line, 2), 1);
    // The second gap runs out exactly at 14, so the walk still moves there although no length is
    // left for a dot.
    EXPECT_EQ(Calls(), (CallList{"MoveToEx(0,0)", "LineTo(1,0)", "MoveToEx(7,0)", "LineTo(8,0)", "MoveToEx(14,0)"}));
}

TEST_F(DashCanvas, LongUserStylesAreSolidAndNullPensDrawNothing) {
    const DWORD nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Use(PS_USERSTYLE, 2, 9, nine);
    const POINT line[3] = {{0, 0}, {20, 0}, {20, 20}};
    EXPECT_EQ(DashPolyline(dc, line, 3), 1);
    EXPECT_EQ(Calls(), (CallList{"MoveToEx(0,0)", "LineTo(20,0)", "LineTo(20,20)"}));

    HGDIOBJ previous = SelectObject(dc, GetStockObject(NULL_PEN));
    Calls();
    EXPECT_EQ(DashPolyline(dc, line, 3), 1);
    // Types 6 and 2 are PT_MOVETO and PT_LINETO. With a null pen both entry points report success
    // without touching the DC.
    const uint8_t types[3] = {6, 2, 2};
    EXPECT_EQ(DashPolyDraw(dc, line, types, 3), 1);
    EXPECT_TRUE(Calls().empty());
    SelectObject(dc, previous);
}

TEST_F(DashCanvas, ACurveIsCutWhereThePatternChanges) {
    Use(PS_DASH, 3);
    // Evenly spaced control points on a line make x proportional to the curve parameter, so the
    // cuts fall at predictable places: the first dash of 6 is a piece with controls at 2, 4 and 6.
    const POINT straight[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_EQ(DashPolyBezier(dc, straight, 4), 1);
    // Pieces are found to half a pixel: the second dash may end a pixel short.
    const CallList calls = Calls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0], "MoveToEx(0,0)");
    EXPECT_EQ(calls[1], "PolyBezierTo(2,0,4,0,6,0)");
    EXPECT_EQ(calls[2], "MoveToEx(12,0)");
    EXPECT_TRUE(calls[3] == "PolyBezierTo(14,0,16,0,17,0)" || calls[3] == "PolyBezierTo(14,0,16,0,18,0)") << calls[3];
    EXPECT_EQ(calls[4], "MoveToEx(24,0)");
    EXPECT_EQ(calls[5], "PolyBezierTo(26,0,28,0,30,0)");
}

TEST_F(DashCanvas, APolyDrawListStopsAtAnIncompleteCurve) {
    Use(PS_DASH, 2);
    const POINT points[4] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}};
    // Type 4 is PT_BEZIERTO, which needs three points in a row. Only two remain, so the walk ends
    // after the line and still returns 1.
    const uint8_t types[4] = {6, 2, 4, 4};  // a curve without its end point
    EXPECT_EQ(DashPolyDraw(dc, points, types, 4), 1);
    EXPECT_EQ(Calls(), (CallList{"MoveToEx(0,0)", "LineTo(2,0)"}));
}

TEST_F(DashCanvas, PatternsThatNeverRunOutStillEnd) {
    Use(PS_SOLID, 1);
    // Entries of 0 and below never run out: the curve is drawn in the state
    // the walk is in, and the walk ends.
    for (std::vector<int> pattern : {std::vector<int>{0, 0}, {-3, 5}, {1 << 30, 1}}) {
        // The pattern goes straight to the walker, so the solid pen plays no part in choosing it.
        // Each round empties the journal, which makes the last call checked below belong to this
        // pattern.
        DashWalker walker(dc, pattern.data(), static_cast<int>(pattern.size()));
        walker.MoveTo(0, 0);
        const POINT three[3] = {{0, 40}, {40, 40}, {40, 0}};
        walker.BezierTo(three);
        EXPECT_EQ(walker.x, 40);
        EXPECT_EQ(walker.y, 0);
        const CallList calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "PolyBezierTo(0,40,40,40,40,0)") << pattern[0];
    }
}

TEST_F(DashCanvas, AWalkerThatCannotBeMadeDrawsNothing) {
    Use(PS_DASH, 3);
    const POINT line[2] = {{0, 0}, {30, 0}};
    PlatformTestFailAllocation(AllocSource::Runtime, 1);
    EXPECT_EQ(DashPolyline(dc, line, 2), -1);
    // Switched off before the journal is read and the fixture torn down, so that only the walk
    // meets the failure.
    PlatformTestFailAllocation(AllocSource::Runtime, 0);
    EXPECT_TRUE(Calls().empty());
}
