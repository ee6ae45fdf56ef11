/*
 * Runs path data strings through SvgParsePathData and checks the segment list it fills. Path
 * parses in its constructor and frees the list in its destructor, so a test only reads the result
 * and the segments in between. A syntax error leaves the segments parsed so far in the list,
 * whereas running out of memory empties it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "svg/path_data.h"

namespace {

struct Path {
    // Must be declared before result: members are initialised in this order, and the parse that
    // sets result writes into a list that has to be empty by then.
    SvgPathSegmentList list{};
    int result;
    explicit Path(const std::string& d) : result(SvgParsePathData(d.c_str(), &list)) {}
    ~Path() { SvgFreePathSegments(&list); }
    std::vector<int> Kinds() const {
        std::vector<int> k;
        for (int i = 0; i < list.count; ++i) k.push_back(list.segments[i].kind);
        return k;
    }
    const SvgPathSegment& operator[](int i) const { return list.segments[i]; }
};

// H, V, S and T have no constant here: the tests read H and V as linetos with a flag, S as a cubic
// and T as a quadratic.
constexpr int M = SVG_PATH_MOVETO, Z = SVG_PATH_CLOSEPATH, L = SVG_PATH_LINETO, C = SVG_PATH_CUBIC,
              Q = SVG_PATH_QUADRATIC, A = SVG_PATH_ARC;

TEST(PathData, CommandsAndImplicitRepeats) {
    // A path may start with L, and an empty or blank one is a success with no segments. The
    // character references reach the parser undecoded, so it has to take them as white space
    // itself.
    struct Case {
        const char* d;
        std::vector<int> kinds;
    } cases[] = {
        {"M10,20L30,40", {M, L}},
        {"M10 20 30 40", {M, L}},
        {"m1 2 3 4 5 6 M7 8 9 10", {M, L, L, M, L}},
        {"L1 2 3 4 5 6", {L, L, L}},
        {"M0 0 L10 0 L10 10 Z", {M, L, L, Z}},
        {"M0 0 L1 0 Z M5 5 L6 6 z", {M, L, Z, M, L, Z}},
        {"M0 0C1 2 3 4 5 6 7 8 9 10 11 12", {M, C, C}},
        {"m0 0s1 2 3 4q1 2 3 4t1 2a1 1 0 0 1 2 2", {M, C, Q, Q, A}},
        {"", {}},
        {"  \n ", {}},
        {"M0 0&#xD;&#xA;L1 1", {M, L}},
    };
    for (const Case& c : cases) {
        Path p(c.d);
        EXPECT_EQ(p.result, 1) << c.d;
        EXPECT_EQ(p.Kinds(), c.kinds) << c.d;
    }
}

TEST(PathData, PairsAfterAMovetoAreLinetosOfItsCase) {
    Path absolute("M1 2 3 4");
    ASSERT_EQ(absolute.list.count, 2);
    EXPECT_EQ(absolute[1].relative, 0);
    EXPECT_EQ(absolute[1].lineto.x, 3);
    EXPECT_EQ(absolute[1].lineto.y, 4);
    Path relative("m1 2 3 4");
    ASSERT_EQ(relative.list.count, 2);
    EXPECT_EQ(relative[1].relative, 1);
    EXPECT_EQ(relative[1].lineto.horizontalOnly, 0);
}

TEST(PathData, NumbersWithoutSeparators) {
    // In 1E-7-2E2 the first minus belongs to the exponent and the second starts the next number,
    // giving 1e-7 and -200.
    Path p("M0,0 L10-20 M.5.5 M1e2,3 m-1.5e-1,-2 M1E-7-2E2");
    ASSERT_EQ(p.result, 1);
    ASSERT_EQ(p.list.count, 6);
    EXPECT_EQ(p[1].lineto.x, 10);
    EXPECT_EQ(p[1].lineto.y, -20);
    EXPECT_EQ(p[2].moveto.x, 0.5);
    EXPECT_EQ(p[2].moveto.y, 0.5);
    EXPECT_EQ(p[3].moveto.x, 100);
    EXPECT_EQ(p[3].moveto.y, 3);
    EXPECT_EQ(p[4].moveto.x, -0.15);
    EXPECT_EQ(p[4].moveto.y, -2);
    EXPECT_EQ(p[4].relative, 1);
    EXPECT_EQ(p[5].moveto.x, 1e-7);
    EXPECT_EQ(p[5].moveto.y, -200);
}

TEST(PathData, FieldsOfEachKind) {
    Path h("h5");
    ASSERT_EQ(h.list.count, 1);
    EXPECT_EQ(h[0].lineto.horizontalOnly, 1);
    EXPECT_EQ(h[0].lineto.verticalOnly, 0);
    EXPECT_EQ(h[0].lineto.x, 5);
    EXPECT_EQ(h[0].relative, 1);
    Path a("A5 5 30 1 0 10 10");
    ASSERT_EQ(a.list.count, 1);
    EXPECT_EQ(a[0].arc.rx, 5);
    EXPECT_EQ(a[0].arc.ry, 5);
    EXPECT_EQ(a[0].arc.rotation, 30);
    EXPECT_EQ(a[0].arc.largeArc, 1);
    EXPECT_EQ(a[0].arc.sweep, 0);
    EXPECT_EQ(a[0].arc.x, 10);
    EXPECT_EQ(a[0].arc.y, 10);
    Path c("C1 2 3 4 5 6 S7 8 9 10");
    EXPECT_EQ(c[0].cubic.x1, 1);
    EXPECT_EQ(c[0].cubic.y2, 4);
    EXPECT_EQ(c[0].cubic.x, 5);
    // S writes only the second control point and the end; smooth tells that the first one has to
    // be derived from the segment before.
    EXPECT_EQ(c[1].cubic.smooth, 1);
    EXPECT_EQ(c[1].cubic.x2, 7);
    EXPECT_EQ(c[1].cubic.y, 10);
    Path v("V7");
    EXPECT_EQ(v[0].lineto.verticalOnly, 1);
    EXPECT_EQ(v[0].lineto.y, 7);
}

TEST(PathData, SyntaxErrorsKeepWhatCameBefore) {
    struct Case {
        const char* d;
        int count;
    } cases[] = {
        {"M+1,2", 0}, {"10 10", 0}, {"M-L", 0}, {"M. 1", 0}, {"M0 0&#xA;5 5", 1},
        {"M0 0 L1 1 Lk", 2}, {"M..2", 0}, {"M1 2 -", 1}, {"M1e5+3 0", 1},
    };
    for (const Case& c : cases) {
        Path p(c.d);
        EXPECT_EQ(p.result, FLT_ERR_BAD_ARGUMENT) << c.d;
        EXPECT_EQ(p.list.count, c.count) << c.d;
    }
}

TEST(PathData, LongPathsAndLongNumbers) {
    std::string d = "M0 0";
    for (int i = 0; i < 1000000; ++i) d += " l1 1";
    Path p(d);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.list.count, 1000001);
    Path big("M" + std::string(1000, '9') + " 1e999 L0.000001 -" + std::string(400, '1'));
    ASSERT_EQ(big.result, 1);
    // Overflowing numbers are accepted, not refused. The bound 1e300 holds for infinity as well as
    // for a large finite value.
    EXPECT_GT(big[0].moveto.x, 1e300);
    EXPECT_LT(big[1].lineto.y, -1e300);
}

TEST(PathData, OutOfMemoryEmptiesTheList) {
    Path p("");
    // The second allocation fails while the 41 segments are being stored, so there is a first one
    // to release.
    PlatformTestFailAllocation(AllocSource::Runtime, 2);
    std::string d = "M0 0";
    for (int i = 0; i < 40; ++i) d += " L1 1";
    EXPECT_EQ(SvgParsePathData(d.c_str(), &p.list), FLT_ERR_NO_MEMORY);
    PlatformTestFailAllocation(AllocSource::Runtime, 0);
    EXPECT_EQ(p.list.count, 0);
    EXPECT_EQ(p.list.segments, nullptr);
}

}  // namespace
