/*
 * Checks the shape readers: which inputs they refuse, how they store lengths, markers and points,
 * and how rect settles its corner radii. Most tests read a whole document and look at the records
 * in document order, the root being 0. The Points tests call SvgParsePoints on an area of their
 * own, which no context will free, so the points it leaves must be released by the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "svg/elements/element_read.h"

namespace {

SvgRectData Rect(const std::string& attributes, int expect = 1) {
    DocumentRead read("<svg><rect " + attributes + "/></svg>");
    EXPECT_EQ(read.result, expect) << attributes;
    // The copy outlives the read, whose destructor frees the context when this function returns.
    // Pointers inside the copy, such as texts, must therefore not be followed by callers.
    SvgRectData copy = read.at<SvgRectData>(1);
    return copy;  // plain numbers only are looked at
}

TEST(Rect, CornerRadii) {
    // One radius given alone also sets the other, unit included, and each is then limited to half
    // its side: rx 7 on a 10 by 8 rect becomes 5 and 4. The limit compares the numbers as written,
    // leaving units aside, so 3cm against 4in gives 2. With neither radius given, both are 0 in
    // px.
    struct Case {
        const char* attributes;
        double rx, ry;
        int unit;
        int percent;
    } cases[] = {
        {"width='10' height='8' rx='3'", 3, 3, SVG_UNIT_NUMBER, 0},
        {"width='10' height='8' rx='7'", 5, 4, SVG_UNIT_NUMBER, 0},
        {"width='10' height='8' ry='2px'", 2, 2, SVG_UNIT_PX, 0},
        {"width='4in' height='4in' rx='3cm'", 2, 2, SVG_UNIT_CM, 0},
        {"width='100' height='100' rx='10%'", 10, 10, SVG_UNIT_NUMBER, 1},
        {"width='10' height='8'", 0, 0, SVG_UNIT_PX, 0},
    };
    for (const Case& c : cases) {
        const SvgRectData a = Rect(c.attributes);
        EXPECT_DOUBLE_EQ(a.rx.value, c.rx) << c.attributes;
        EXPECT_DOUBLE_EQ(a.ry.value, c.ry) << c.attributes;
        EXPECT_EQ(a.ry.unit, c.unit) << c.attributes;
        EXPECT_EQ(a.ry.percent, c.percent) << c.attributes;
    }
}

TEST(Shapes, Results) {
    // Order matters for path: a bad pathLength before d ends the loop with d not reached, so the
    // answer is the missing attribute; after d it is the value code. A bad font-size or a plain
    // unknown name is passed over, while a bad x or cx ends the read. A repeated cx is accepted,
    // but a repeated id, xml:lang or systemLanguage is not.
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"<rect width='1'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<rect xml:lang='fr' width='1' height='1'/>", 1},
        {"<rect width='1' height='1' xml:lang='fr' xml:LANG='en'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"<rect width='1' height='1' x='1zz'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<rect width='1' height='1' externalResourcesRequired='true' font-size='9zz' foo='bar'/>", 1},
        {"<circle/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<circle r='-5' cx='1' CX='2'/>", 1},
        {"<ellipse rx='1'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<ellipse rx='1' ry='2' cx='1qq'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<line/>", 1},
        {"<line id='a' ID='b'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"<polyline points=',1 2'/>", SVG_ERR_BAD_POINTS},
        {"<polygon/>", 1},
        {"<path/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<path d=''/>", 1},
        {"<path d='M1E2,3'/>", 1},
        {"<path d='M1E2,3 L1EE2'/>", FLT_ERR_BAD_ARGUMENT},
        {"<path pathLength='x' d='M0 0'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<path d='M0 0' pathLength='x'/>", SVG_ERR_INVALID_VALUE},
        {"<path requiredFeatures='foo' d='M0 0'/>", 1},
        {"<path d='M0 0' systemLanguage='en' SYSTEMLANGUAGE='fr'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
    };
    for (const Case& c : cases) {
        DocumentRead read(std::string("<svg>") + c.text + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.text;
    }
}

TEST(Shapes, StoredValues) {
    DocumentRead read(
        "<svg><circle r='-5' transform='translate(1 2)' systemLanguage='en'/><line marker-end='url(#m)'/>"
        "<rect width='1' height='1' marker-end='url(#m)'/><path d='M0 0 L1 1' pathLength='100%' "
        "marker-start='url(#s)' font-size='30'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& circle = read.at<SvgCircleData>(1);
    // A negative radius is stored as written; the reader does not reject or clamp it.
    EXPECT_DOUBLE_EQ(circle.r.value, -5);
    // cx was not given, so this is the preset unit.
    EXPECT_EQ(circle.cx.unit, SVG_UNIT_PX);
    ASSERT_NE(circle.transform, nullptr);
    EXPECT_STREQ(circle.conditional.systemLanguage, "en");
    const auto& line = read.at<SvgLineData>(2);
    EXPECT_EQ(line.x1.unit, SVG_UNIT_PX);
    EXPECT_EQ(line.properties.markerEnd.kind, 1);
    EXPECT_STREQ(line.properties.markerEnd.id, "m");
    // The rect names the same marker as the line, but markers are taken on line and path and left
    // out on rect.
    EXPECT_EQ(read.at<SvgRectData>(3).properties.markerEnd.id, nullptr);
    const auto& path = read.at<SvgPathElementData>(4);
    EXPECT_EQ(path.d.count, 2);
    // A percentage keeps its number, 100 and not 1, and is told apart by the flag.
    EXPECT_DOUBLE_EQ(path.pathLength.value, 100);
    EXPECT_EQ(path.pathLength.percent, 1);
    EXPECT_STREQ(path.properties.markerStart.id, "s");
    // font-size is passed over on a path, so the 30 leaves no trace and the property stays at 12.
    EXPECT_DOUBLE_EQ(path.properties.fontSize.value, 12);
}

TEST(Points, Lists) {
    // Numbers pair up into points and an odd one at the end is dropped: 1,2,3 gives one point. A
    // minus sign also starts a new number, so 10-5 3 reads as 10, -5, 3. One comma may stand
    // between numbers or at the end, but not first or doubled, and a leading plus is refused.
    struct Case {
        const char* text;
        int result;
        int count;
    } cases[] = {
        {"", 1, 0},
        {" \t\n ", 1, 0},
        {"1,2,3", 1, 1},
        {"1 2 3 4 5", 1, 2},
        {"1 2,", 1, 1},
        {",1 2", SVG_ERR_BAD_POINTS, 0},
        {"1,,2", SVG_ERR_BAD_POINTS, 0},
        {"1 , , 2", SVG_ERR_BAD_POINTS, 0},
        {"10-5 3", 1, 1},
        {"1e3 2 1.42109e-14,-3E2", 1, 2},
        {"+1 2", SVG_ERR_INVALID_VALUE, 0},
        {"1 2 3 4 x", SVG_ERR_INVALID_VALUE, 2},
        {"-1.5,.5 7.,8", 1, 2},
    };
    for (const Case& c : cases) {
        SvgPolyData area{};
        EXPECT_EQ(SvgParsePoints(c.text, &area), c.result) << c.text;
        // A bad number keeps the points read before it: 1 2 3 4 x fails with a count of 2. That is
        // why the points are freed after failures too.
        EXPECT_EQ(area.pointCount, c.count) << c.text;
        EXPECT_EQ(area.points == nullptr, c.count == 0) << c.text;
        RuntimeFree(area.points);
    }
    SvgPolyData area{};
    // A null text is an error, unlike an empty one, which gives 1 and no points.
    EXPECT_EQ(SvgParsePoints(nullptr, &area), SVG_ERR_BAD_POINTS);
    ASSERT_EQ(SvgParsePoints("-1.5,.5 7.,8", &area), 1);
    EXPECT_DOUBLE_EQ(area.points[0].x, -1.5);
    EXPECT_DOUBLE_EQ(area.points[1].y, 8);
    RuntimeFree(area.points);
}

// Forty points need at least four allocations, so each n from 1 to 4 hits one of them; a shorter
// text could succeed and fail the test. Unlike a bad number, running out of memory drops the
// points already read.
TEST(Points, GrowthFailureLeavesNoPoints) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "1 2 ";
    for (long n = 1; n < 5; ++n) {
        SvgPolyData area{};
        PlatformTestFailAllocation(AllocSource::Runtime, n);
        const int result = SvgParsePoints(text.c_str(), &area);
        // Disarmed before the checks, so that a failure left pending cannot hit later code.
        PlatformTestFailAllocation(AllocSource::Runtime, 0);
        EXPECT_EQ(result, FLT_ERR_NO_MEMORY) << n;
        EXPECT_EQ(area.points, nullptr);
        EXPECT_EQ(area.pointCount, 0);
    }
}

TEST(Poly, BothNamesFillOneLayout) {
    DocumentRead read("<svg><polyline points='1 2 3 4' fill='red'/><polygon points='1 2 3 4' fill='red'/></svg>");
    ASSERT_EQ(read.result, 1);
    // Both elements use the same area type, so the record's type is what tells an open line from a
    // closed shape.
    EXPECT_EQ(read.context->records[1].type, SVG_ELEMENT_POLYLINE);
    EXPECT_EQ(read.context->records[2].type, SVG_ELEMENT_POLYGON);
    const auto& a = read.at<SvgPolyData>(1);
    const auto& b = read.at<SvgPolyData>(2);
    ASSERT_EQ(a.pointCount, 2);
    ASSERT_EQ(b.pointCount, 2);
    EXPECT_EQ(a.points[1].x, b.points[1].x);
    EXPECT_STREQ(a.properties.fill.color.text, b.properties.fill.color.text);
}

// One attribute of four million characters, to show that neither the read nor the growing point
// array has a smaller limit.
TEST(Poly, AMillionPoints) {
    std::string text = "<svg><polygon points='";
    for (int i = 0; i < 1000000; ++i) text += "1 2 ";
    text += "'/></svg>";
    DocumentRead read(text);
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(read.at<SvgPolyData>(1).pointCount, 1000000);
}

}  // namespace
