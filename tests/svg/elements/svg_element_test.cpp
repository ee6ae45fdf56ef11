/*
 * Pins how the svg element reads its attributes, using whole documents for most cases and
 * ElementRead where an attribute list must break XML's own rules. It checks defaults, result
 * codes, stored values, and how a nested svg changes state on the shared read context. Version and
 * space handling live on that context, so an svg affects whatever is read after it, including its
 * own later attributes. Attribute order in the test strings is therefore part of each case.
 */
#include <gtest/gtest.h>

#include "filter/kivosvg.h"
#include "svg/elements/element_read.h"

namespace {

TEST(SvgElement, Defaults) {
    DocumentRead read("<svg/>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgSvgData>(0);
    EXPECT_EQ(a.x.unit, SVG_UNIT_NUMBER);
    // Percent is a flag of its own beside the unit: the default width is 100 with percent set, and
    // its unit is still plain number.
    EXPECT_EQ(a.x.percent, 0);
    EXPECT_DOUBLE_EQ(a.width.value, 100);
    EXPECT_EQ(a.width.unit, SVG_UNIT_NUMBER);
    EXPECT_EQ(a.width.percent, 1);
    EXPECT_EQ(a.height.percent, 1);
    // A viewBox width of 0 is what remains when the attribute is absent.
    EXPECT_DOUBLE_EQ(a.viewBox.width, 0);
    EXPECT_EQ(a.zoomAndPan, 1);
    EXPECT_EQ(a.preserveAspectRatio.align, SVG_ALIGN_XMID_YMID);
    EXPECT_EQ(a.preserveAspectRatio.meetOrSlice, 0);
    EXPECT_EQ(a.properties.fill.kind, SVG_PAINT_COLOR);
    EXPECT_STREQ(a.properties.fill.color.text, "black");
    EXPECT_EQ(a.properties.stroke.kind, SVG_PAINT_NONE);
}

// Attributes take effect from left to right. zoomAndPan='zoom' is accepted after version='1.0' but
// is an invalid value before it, because the version is not yet known at that point. Names
// differing only in case, such as ID and id, count as the same attribute.
TEST(SvgElement, Results) {
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"<svg ID='a' id='b'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"<svg version='1.0' zoomAndPan='zoom'/>", 1},
        {"<svg zoomAndPan='zoom' version='1.0'/>", SVG_ERR_INVALID_VALUE},
        {"<svg zoomAndPan='magnify' ZOOMANDPAN='disable'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"<svg><g xml:base='a)'/></svg>", 1},
        {"<svg><g xml:base='http://x/'/></svg>", SVG_ERR_INVALID_VALUE},
        {"<svg version='1.0'><g xml:base='a)'/></svg>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<svg xmlns:xlink='u' xlink:type='extended'/>", SVG_ERR_INVALID_VALUE},
        {"<svg version='1.0' xmlns:xlink='u' xlink:type='extended'/>", 1},
        {"<svg xmlns:xlink='u' xlink:show='embed'/>", SVG_ERR_INVALID_VALUE},
        {"<svg version='1.0' xmlns:xlink='u' xlink:show='other'/>", SVG_ERR_INVALID_VALUE},
        {"<svg version='1.2' xmlns:xlink='u' xlink:show='embed'/>", 1},
        {"<svg version='1.2' xmlns:xlink='u' xlink:show='other'/>", 1},
        {"<svg xmlns:xlink='u' xlink:href='#a'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<svg xmlns:xlink='u' xlink:foo='a'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<svg xml:foo='a'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<svg xmlns:XML='u' XML:lang='en'/>", 1},
        {"<svg xmlns:foo='x'/>", 1},
        {"<svg xmlns:x='http://www.w3.org/1999/xlink' x:href='#a' x:type='bad'/>", 1},
        {"<svg width='5qq'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<svg requiredExtensions=''/>", 1},
        {"<svg requiredFeatures='org.w3c.svg org.w3c.svg'/>", SVG_ERR_INVALID_VALUE},
        {"<svg contentScriptType='text/javascript'/>", SVG_ERR_INVALID_VALUE},
        {"<svg contentStyleType='TEXT/CSS'/>", 1},
        {"<svg version='one'/>", SVG_ERR_INVALID_VALUE},
        {"<svg onzoom='x' onload='y' onunload='z'/>", 1},
        {"<svg xmlns:i='u' xmlns:d1p1='v' i:a='1' i:b='2' d1p1:c='3' title:d='4'/>", 1},
        {"<svg externalResourcesRequired='maybe'/>", SVG_ERR_INVALID_VALUE},
        {"<svg style='fill:red' fill='blue' stroke-linecap='flat'/>", SVG_ERR_INVALID_VALUE},
    };
    // The xlink cases turn on the prefix, not on the namespace address. xlink:href is refused on
    // svg, while x:href and even x:type='bad' pass, although x is bound to the real xlink
    // namespace.
    for (const Case& c : cases) {
        DocumentRead read(c.text);
        EXPECT_EQ(read.result, c.result) << c.text;
    }
}

TEST(SvgElement, StoredValues) {
    // Version stands before zoomAndPan here for the same reason of order. The odd case and spaces
    // in xml:LANG check that both the name and the value are normalised before lookup.
    DocumentRead read(
        "<svg xmlns:XLINK='u' xml:LANG=' EN-gb ' width='50%' height='2cm' viewBox='0 0 10 20' "
        "preserveAspectRatio='xMinYMax slice' externalResourcesRequired='true' version='1.0' "
        "zoomAndPan='zoom'/>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgSvgData>(0);
    EXPECT_STREQ(a.xlink.xmlnsXlink, "u");
    EXPECT_EQ(a.xmlLang, 1);
    EXPECT_DOUBLE_EQ(a.width.value, 50);
    EXPECT_EQ(a.width.unit, SVG_UNIT_NUMBER);
    EXPECT_EQ(a.width.percent, 1);
    EXPECT_EQ(a.height.unit, SVG_UNIT_CM);
    EXPECT_DOUBLE_EQ(a.viewBox.height, 20);
    EXPECT_EQ(a.preserveAspectRatio.align, SVG_ALIGN_XMIN_YMAX);
    EXPECT_EQ(a.preserveAspectRatio.meetOrSlice, 1);
    EXPECT_EQ(a.externalResourcesRequired, 1);
    EXPECT_EQ(a.zoomAndPan, 2);
    EXPECT_DOUBLE_EQ(read.context->version.value, 1.0);
}

TEST(SvgElement, NestedSvgStartsFromTheDefaults) {
    // The nested svg is record 3, after the root, the style and the g.
    DocumentRead read(
        "<svg><style type='text/css'>svg{stroke:blue}</style><g fill='red'><svg/></g></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& inner = read.at<SvgSvgData>(3);
    ASSERT_EQ(read.context->records[3].type, SVG_ELEMENT_SVG);
    // The g's red does not come down, so the fill is the default black, but the sheet's svg rule
    // is still applied on top of the defaults.
    EXPECT_STREQ(inner.properties.fill.color.text, "black");
    EXPECT_EQ(inner.properties.stroke.kind, SVG_PAINT_COLOR);
    EXPECT_STREQ(inner.properties.stroke.color.text, "blue");
}

TEST(SvgElement, NestedVersionAndSpaceHoldForWhatFollows) {
    // The first g may use xml:base because it is read before the nested svg lowers the version to
    // 1.0. In the next document the order is swapped and the same attribute is refused. The nested
    // values stay on the context after that svg has closed.
    DocumentRead read("<svg><g xml:base='a)'/><svg version='1.0' xml:space='preserve'/><g/></svg>");
    ASSERT_EQ(read.result, 1);
    EXPECT_DOUBLE_EQ(read.context->version.value, 1.0);
    EXPECT_EQ(read.context->rootXmlSpace, 1);
    DocumentRead later("<svg><svg version='1.0'/><g xml:base='a)'/></svg>");
    EXPECT_EQ(later.result, SVG_ERR_UNKNOWN_ATTRIBUTE);
    // A refused value leaves the flag at the element's current value.
    DocumentRead refused("<svg xml:space='preserve'><svg xml:space='keep'/></svg>");
    EXPECT_EQ(refused.result, SVG_ERR_INVALID_VALUE);
    // The outer svg had set the flag to 1. The nested one starts again from its default, and its
    // bad value leaves that 0 in place.
    EXPECT_EQ(refused.context->rootXmlSpace, 0);
}

TEST(SvgElement, StyleAttributes) {
    // ElementRead takes a plain attribute list, so one name can appear twice, which an XML parser
    // would reject. An empty style does not count as the first use, so the second one is accepted.
    ElementRead emptyFirst("g", {{"style", ""}, {"style", "fill:red"}});
    ASSERT_EQ(emptyFirst.result, 1);
    EXPECT_STREQ(emptyFirst.area<SvgGroupData>().properties.fill.color.text, "red");
    ElementRead twice("g", {{"style", "fill:red"}, {"style", "fill:blue"}});
    EXPECT_EQ(twice.result, SVG_ERR_DUPLICATE_ATTRIBUTE);
    // Still black: with a duplicate, the first style text is not applied either.
    EXPECT_STREQ(twice.area<SvgGroupData>().properties.fill.color.text, "black");
    // The repeated onclick is caught although onload stands between the two.
    ElementRead events("g", {{"onclick", "a"}, {"onload", "b"}, {"onclick", "c"}});
    EXPECT_EQ(events.result, SVG_ERR_DUPLICATE_ATTRIBUTE);
    // Width and height follow the repeated fill, yet the expected code is the one for a missing
    // attribute, not for a duplicate.
    ElementRead fill("rect", {{"fill", "red"}, {"fill", "blue"}, {"width", "1"}, {"height", "1"}});
    EXPECT_EQ(fill.result, SVG_ERR_MISSING_ATTRIBUTE);
}

}  // namespace
