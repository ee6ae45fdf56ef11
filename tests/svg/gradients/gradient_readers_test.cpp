/*
 * Feeds gradient, stop and pattern elements to the reader and checks the records, result codes and
 * cleanup that follow. Most tests give a whole document to DocumentRead and fetch typed records by
 * index: the root svg is 0 and the elements follow in document order, children straight after
 * their parent. Adding an element to a test document therefore shifts the indexes behind it. One
 * test passes an attribute list to ElementRead, and another runs the conversion to see which
 * colours an href chain yields.
 */
#include <gtest/gtest.h>

#include <string>

#include "convert/paint.h"
#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "convert/converted.h"
#include "svg/elements/element_read.h"
#include "support/allocation_sweep.h"
#include "support/packed.h"
#include "svg/gradient_readers.h"

namespace {

// Compares a length exactly, with the percent flag apart from the unit: 20% is value 20 with
// percent 1, not 0.2. The text in what names the field, since a failure is reported at these lines
// and not at the caller's.
void ExpectLength(const SvgLength& l, double value, int unit, int percent, const char* what) {
    EXPECT_EQ(l.value, value) << what;
    EXPECT_EQ(l.unit, unit) << what;
    EXPECT_EQ(l.percent, percent) << what;
}

TEST(GradientReaders, Presets) {
    DocumentRead read("<svg><linearGradient/><radialGradient cx='20%'/><pattern width='1' height='2'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& l = read.at<SvgLinearGradientData>(1);
    ExpectLength(l.x1, 0, SVG_UNIT_PX, 1, "x1");
    ExpectLength(l.y1, 0, SVG_UNIT_PX, 1, "y1");
    ExpectLength(l.x2, 100, SVG_UNIT_PX, 1, "x2");
    ExpectLength(l.y2, 0, SVG_UNIT_PX, 1, "y2");
    EXPECT_EQ(l.gradientUnits, SVG_GRADIENT_BOUNDING_BOX);
    EXPECT_EQ(l.spreadMethod, SVG_SPREAD_PAD);
    EXPECT_EQ(l.href, nullptr);
    EXPECT_EQ(l.gradientTransform, nullptr);

    const auto& r = read.at<SvgRadialGradientData>(2);
    // A percentage that was read carries SVG_UNIT_NUMBER, while the preset cy beside it carries
    // SVG_UNIT_PX. The preset of r has SVG_UNIT_NUMBER too, so the unit does not tell whether an
    // attribute was written.
    ExpectLength(r.cx, 20, SVG_UNIT_NUMBER, 1, "cx as read");
    ExpectLength(r.cy, 50, SVG_UNIT_PX, 1, "cy");
    ExpectLength(r.fx, 50, SVG_UNIT_PX, 1, "fx is not derived from cx");
    ExpectLength(r.fy, 50, SVG_UNIT_PX, 1, "fy");
    ExpectLength(r.r, 50, SVG_UNIT_NUMBER, 1, "r");
    EXPECT_EQ(r.gradientUnits, SVG_GRADIENT_BOUNDING_BOX);

    const auto& p = read.at<SvgPatternData>(3);
    ExpectLength(p.x, 0, SVG_UNIT_PX, 1, "x");
    ExpectLength(p.y, 0, SVG_UNIT_PX, 1, "y");
    // A written viewBox with a zero side is refused, so zero width and height here mean that none
    // was given.
    EXPECT_EQ(p.viewBox.width, 0);
    EXPECT_EQ(p.viewBox.height, 0);
    EXPECT_EQ(p.preserveAspectRatio.align, SVG_ALIGN_XMID_YMID);
    EXPECT_EQ(p.preserveAspectRatio.meetOrSlice, 0);
    EXPECT_EQ(p.patternUnits, 0);
    EXPECT_EQ(p.patternContentUnits, 0);
    EXPECT_EQ(p.width.value, 1);
    EXPECT_EQ(p.height.value, 2);
}

TEST(GradientReaders, Attributes) {
    // Records 2 and 3 are the stops of gradient 1, and record 6 is the rect inside pattern 5. The
    // different colours on the root, the gradient and its style let the checks tell which source
    // won.
    DocumentRead read(
        "<svg xmlns:xlink='x' color='blue'>"
        "<linearGradient id='a' x1='1' y2='2mm' gradientUnits=' userSpaceOnUse ' spreadMethod='REFLECT' "
        "gradientTransform='rotate(30)' xlink:href='#g1' xmlns:xlink='urn:x' xmlns='urn:y' stop-color='red' "
        "stop-opacity='2' color='green' style='stop-color:blue'>"
        "<stop offset='1.5'/><stop offset='150%' stop-color='currentColor' stop-opacity='0.25'/></linearGradient>"
        "<radialGradient r='3' fx='4' spreadMethod='repeat' xlink:href='g1' xml:base='b)'/>"
        "<pattern width='5' height='6' x='1' viewBox='0,0,10,10' patternUnits='objectBoundingBox' "
        "patternContentUnits='objectBoundingBox' patternTransform='scale(2)' preserveAspectRatio='none' "
        "xml:lang='en-US' xml:space='preserve' onzoom='z()' onclick='c()' fill='red' "
        "color-interpolation-filters='auto' alignment-baseline='middle' writing-mode='tb' xlink:href='#p'>"
        "<rect width='1' height='1'/></pattern></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& l = read.at<SvgLinearGradientData>(1);
    ExpectLength(l.x1, 1, SVG_UNIT_NUMBER, 0, "x1");
    ExpectLength(l.y2, 2, SVG_UNIT_MM, 0, "y2");
    EXPECT_EQ(l.gradientUnits, SVG_GRADIENT_USER_SPACE);
    EXPECT_EQ(l.spreadMethod, SVG_SPREAD_REFLECT);
    EXPECT_NE(l.gradientTransform, nullptr);
    // The leading # is dropped, and the bare g1 on the radial gradient gives the same text, so
    // href can be looked up as an id directly.
    EXPECT_STREQ(l.href, "g1");
    EXPECT_STREQ(l.xlink.xmlnsXlink, "urn:x");
    EXPECT_STREQ(l.properties.stopColor.text, "blue");  // the style text comes last
    // Reading does not clamp: an opacity of 2 stays 2, so code that uses the record must expect
    // values above 1.
    EXPECT_EQ(l.properties.stopOpacity, 2.0f);
    EXPECT_STREQ(l.properties.color.text, "green");

    const auto& first = read.at<SvgStopData>(2);
    ExpectLength(first.offset, 1.5, SVG_UNIT_NUMBER, 0, "offset");
    EXPECT_STREQ(first.properties.stopColor.text, "blue");  // from the gradient
    const auto& second = read.at<SvgStopData>(3);
    // 1.5 and 150% name the same position but are kept as 1.5 with percent 0 and as 150 with
    // percent 1. Code that uses offset has to look at the flag before scaling or limiting it.
    ExpectLength(second.offset, 150, SVG_UNIT_NUMBER, 1, "offset");
    // currentColor is no colour of its own: the flag 0 says that the colour comes from the color
    // property rather than from stopColor.
    EXPECT_EQ(second.properties.stopColorExplicit, 0);
    EXPECT_EQ(second.properties.stopOpacity, 0.25f);

    const auto& r = read.at<SvgRadialGradientData>(4);
    ExpectLength(r.r, 3, SVG_UNIT_NUMBER, 0, "r");
    ExpectLength(r.fx, 4, SVG_UNIT_NUMBER, 0, "fx");
    EXPECT_EQ(r.spreadMethod, SVG_SPREAD_REPEAT);
    EXPECT_STREQ(r.href, "g1");
    EXPECT_NE(r.xmlBase, nullptr);

    const auto& p = read.at<SvgPatternData>(5);
    EXPECT_EQ(p.x.value, 1);
    EXPECT_EQ(p.viewBox.width, 10);
    EXPECT_EQ(p.patternUnits, 1);
    EXPECT_EQ(p.patternContentUnits, 1);
    EXPECT_NE(p.patternTransform, nullptr);
    EXPECT_EQ(p.xmlLang, 2);
    EXPECT_EQ(p.xmlSpace, 1);
    EXPECT_STREQ(p.href, "p");
    EXPECT_STREQ(p.properties.fill.color.text, "red");
    EXPECT_STREQ(read.at<SvgRectData>(6).properties.fill.color.text, "red");  // passed down
}

// In a version 1.0 document the color attributes on the gradient and the stop are passed over, so
// the root's blue reaches both, and the value 'bad' on the pattern leaves the result at 1. Without
// a version attribute the stop's own red counts.
TEST(GradientReaders, ColourGroupOnlyInVersionOneOne) {
    DocumentRead older("<svg version='1.0' color='blue'><linearGradient color='red'><stop offset='0' color='red'/>"
                       "</linearGradient><pattern width='1' height='1' color-interpolation-filters='bad'/></svg>");
    ASSERT_EQ(older.result, 1);
    EXPECT_STREQ(older.at<SvgLinearGradientData>(1).properties.color.text, "blue");
    EXPECT_STREQ(older.at<SvgStopData>(2).properties.color.text, "blue");
    DocumentRead newer("<svg color='blue'><linearGradient><stop offset='0' color='red'/></linearGradient></svg>");
    ASSERT_EQ(newer.result, 1);
    EXPECT_STREQ(newer.at<SvgStopData>(2).properties.color.text, "red");
}

TEST(GradientReaders, AStopWithoutOffsetStandsAtZero) {
    DocumentRead read("<svg><linearGradient><stop offset='2'/><stop stop-color='red'/></linearGradient></svg>");
    ASSERT_EQ(read.result, 1);
    ExpectLength(read.at<SvgStopData>(3).offset, 0, SVG_UNIT_NUMBER, 0, "offset");
}

TEST(GradientReaders, Results) {
    // The result 1 means success. A malformed length such as '3qq' gives the same code as an
    // unsupported name, while a bad keyword, opacity or box gives SVG_ERR_INVALID_VALUE. Unknown
    // names without a prefix are passed over, but unknown ones under xml, xlink or xmlns are
    // refused. xml:lang is refused on a linear gradient or a stop, though a pattern takes it. A
    // missing or negative pattern size is no error here.
    struct Case {
        const char* body;
        int result;
    } cases[] = {
        {"<linearGradient xml:lang='en'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<radialGradient xml:space='preserve'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<linearGradient xmlns:foo='u'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<linearGradient xlink:foo='u'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<linearGradient x1='3qq'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<linearGradient spreadMethod='mirror'/>", SVG_ERR_INVALID_VALUE},
        {"<radialGradient gradientUnits='strokeWidth'/>", SVG_ERR_INVALID_VALUE},
        {"<linearGradient stop-opacity='0.5e1'/>", SVG_ERR_INVALID_VALUE},
        {"<linearGradient onclick='x' requiredFeatures='x' unknown='1'/>", 1},
        {"<linearGradient><stop/></linearGradient>", 1},
        {"<linearGradient><stop offset='0' xml:lang='en'/></linearGradient>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<linearGradient><stop xml:lang='en' offset='0'/></linearGradient>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<linearGradient><stop stop-opacity='0.5e1'/></linearGradient>", SVG_ERR_INVALID_VALUE},
        {"<linearGradient><stop offset='0' stop-opacity='0.5e1'/></linearGradient>", SVG_ERR_INVALID_VALUE},
        {"<pattern width='1'/>", 1},
        {"<pattern/>", 1},
        {"<pattern height='1' xml:foo='1'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<pattern width='1' height='1' viewBox='0 0 10 0'/>", SVG_ERR_INVALID_VALUE},
        {"<pattern width='1' height='1' preserveAspectRatio='xMidYMax huge'/>", SVG_ERR_INVALID_VALUE},
        {"<pattern width='1' height='1' patternUnits='pixels'/>", SVG_ERR_INVALID_VALUE},
        {"<pattern width='-1' height='0'/>", 1},
        {"<pattern width='1' height='1' xmlns:foo='u'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
    };
    for (const Case& c : cases) {
        DocumentRead read(std::string("<svg xmlns:xlink='x'>") + c.body + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.body;
    }
}

TEST(GradientReaders, RepeatedNamesAreRefused) {
    const char* const cases[][3] = {
        {"linearGradient", "x1", "1"},       {"radialGradient", "fy", "1"},
        {"linearGradient", "spreadMethod", "pad"}, {"radialGradient", "xlink:href", "#a"},
        {"stop", "offset", "0"},             {"stop", "stop-color", "red"},
        {"pattern", "onzoom", "z()"},        {"pattern", "viewBox", "0 0 1 1"},
        {"pattern", "fill", "red"},
    };
    for (const auto& c : cases) {
        // The pair under test is given twice after offset, width and height, so that no missing
        // offset or size plays into the result. XML itself forbids repeated attributes, which is
        // why the list goes straight to the element instead of through document text.
        ElementRead read(c[0], {{"offset", "0"}, {"width", "1"}, {"height", "1"}, {c[1], c[2]}, {c[1], c[2]}});
        EXPECT_EQ(read.result, SVG_ERR_DUPLICATE_ATTRIBUTE) << c[0] << " " << c[1];
    }
    // The first failure stands; only a stop's missing offset replaces it.
    ElementRead stop("stop", {{"style", "stop-color:red"}, {"style", "stop-color:red"}});
    EXPECT_EQ(stop.result, SVG_ERR_DUPLICATE_ATTRIBUTE);
}

// A fill that names a gradient takes the colours of the first two stops of
// the gradient its href chain reaches; a chain that comes back on itself
// reaches none and the read and conversion still end.
TEST(GradientReaders, HrefChainsReachTheStops) {
    const char* text =
        "<svg><defs><linearGradient id='stops'><stop offset='0' stop-color='#ff0000'/>"
        "<stop offset='1' stop-color='#0000ff'/></linearGradient>"
        "<linearGradient id='mid' xlink:href='#stops'/><radialGradient id='top' xlink:href='#mid'/>"
        "<linearGradient id='loopA' xlink:href='#loopB'/><linearGradient id='loopB' xlink:href='#loopA'/>"
        "<linearGradient id='self' xlink:href='#self'/></defs>"
        "<rect width='5' height='5' fill='url(#top)'/><rect width='5' height='5' fill='url(#loopA)'/>"
        "<rect width='5' height='5' fill='url(#self)'/></svg>";
    Converted c(text);
    ASSERT_EQ(c.readResult, 1);
    ASSERT_EQ(c.result, 1);
    EXPECT_STREQ(SvgGradientHref(&c.context->records[SvgFindId(c.context, "top")]), "mid");
    const auto objects = c.objects();
    ASSERT_EQ(objects.size(), 3u);
    const VecBrush reached = c.data<VecRectDesc>(objects[0]).brush;
    EXPECT_EQ(Copy(reached.kind), VEC_BRUSH_GRADIENT);
    // Brush colours hold red in the lowest byte: #ff0000 from the first stop becomes 0x0000FF and
    // #0000ff from the second becomes 0xFF0000.
    EXPECT_EQ(Copy(reached.gradient.colorA), 0x0000FFu);
    EXPECT_EQ(Copy(reached.gradient.colorB), 0xFF0000u);
    EXPECT_EQ(Copy(reached.gradient.gradientType), 0);  // the kind of the one with the stops
    // Object 1 names loopA, whose chain has two links, and object 2 names self, which points at
    // itself. Neither may end up with a gradient brush, although the conversion as a whole
    // succeeds.
    for (int i : {1, 2}) EXPECT_NE(Copy(c.data<VecRectDesc>(objects[i]).brush.kind), VEC_BRUSH_GRADIENT) << i;
}

TEST(GradientReaders, EverythingReleased) {
    const char* text =
        "<svg xmlns:xlink='x'><linearGradient id='l' gradientTransform='scale(2)' xml:base='b)' "
        "xlink:href='#h' xmlns:xlink='u' xlink:role='r)' xlink:title='t' xlink:arcrole='a)' class='k' "
        "style='stop-color:red'><stop offset='0' xml:base='s)' style='stop-color:blue'/></linearGradient>"
        "<radialGradient gradientTransform='scale(2)' xlink:href='h'/>"
        "<pattern width='1' height='1' patternTransform='scale(2)' systemLanguage='en' xml:base='p)' "
        "xlink:href='#h' xlink:title='t' style='fill:red'/></svg>";
    { DocumentRead warmUp("<svg/>"); }
    // Each n makes another allocation of the read fail, so the failure can strike while a record
    // is partly filled. The small read above has already set up whatever is created once on first
    // use, which keeps such memory from being taken for a leak.
    SweepAllocationFailures([&](long n) { return ReadWithFailure(text, AllocSource::Runtime, n); },
                            {SVG_ERR_MISSING_ATTRIBUTE});
}

}  // namespace
