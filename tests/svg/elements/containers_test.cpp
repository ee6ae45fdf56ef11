/*
 * Reads short SVG texts through DocumentRead and checks the result code, then the areas behind the
 * records. Records stand in document order with the root svg at 0, so index 1 is the root's first
 * child and an element added to a text shifts the indices after it. ElementRead steps in where a
 * name must repeat exactly, which XML does not allow.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "svg/elements/element_read.h"

namespace {

TEST(Containers, PropertiesPassDown) {
    // Records: 0 svg, 1 the red g, 2 the bare g, 3 the blue g, 4 desc, 5 the g inside desc. Record
    // 5 is red only because desc hands on what it took from record 1.
    DocumentRead read("<svg><g fill='red'><g/><g fill='blue'/><desc><g/></desc></g></svg>");
    ASSERT_EQ(read.result, 1);
    EXPECT_STREQ(read.at<SvgGroupData>(2).properties.fill.color.text, "red");
    EXPECT_STREQ(read.at<SvgGroupData>(3).properties.fill.color.text, "blue");
    EXPECT_STREQ(read.at<SvgDescData>(4).properties.fill.color.text, "red");
    EXPECT_STREQ(read.at<SvgGroupData>(5).properties.fill.color.text, "red");
}

TEST(Containers, Results) {
    // Names compare without case, so ID repeats id although XML lets both stand. The first failing
    // attribute decides: the title whose bad style comes first answers the value code, the one
    // whose repeated id comes first the duplicate code. A repeated feature fails on g but passes
    // on symbol.
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"<g requiredFeatures='foo'/>", 1},
        {"<g requiredFeatures='org.w3c.svg org.w3c.svg'/>", SVG_ERR_INVALID_VALUE},
        {"<symbol requiredFeatures='org.w3c.svg org.w3c.svg' transform='x'/>", 1},
        {"<defs requiredFeatures='org.w3c.svg' externalResourcesRequired='false' keyfield='1' xmlns:q='u'/>", 1},
        {"<g xmlns:i='u' xmlns:adobe='v' keyfield='k' name='n' count='3' adobe:x='1' i:y='2' onmouseup='a'/>", 1},
        {"<switch xmlns:i='u' i:extraneous='self'/>", 1},
        {"<g xml:space='other'/>", SVG_ERR_INVALID_VALUE},
        {"<g xml:foo='a'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<a xmlns:xlink='u' xlink:title='t' xlink:show='new' target='_blank'/>", 1},
        {"<desc fill='red'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<desc class='c' style='fill:red' xml:lang='en' id='d'/>", 1},
        {"<title requiredFeatures='org.w3c.svg'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<title xmlns:xlink='u'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<title style='fill-opacity:x' id='t' ID='u'/>", SVG_ERR_INVALID_VALUE},
        {"<title id='t' ID='u' style='foo:1'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
    };
    for (const Case& c : cases) {
        DocumentRead read(std::string("<svg>") + c.text + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.text;
    }
}

TEST(Containers, AnchorKeepsTheLastHref) {
    // The two spellings differ in case, so the XML stays well formed. Here a repeat is no error:
    // the later value, b, replaces a. The local reference keeps its # sign.
    DocumentRead read("<svg xmlns:xlink='u'><a xlink:href='#t'/><a xlink:href='a' XLINK:HREF='b'/></svg>");
    ASSERT_EQ(read.result, 1);
    EXPECT_STREQ(read.at<SvgAnchorData>(1).href, "#t");
    EXPECT_STREQ(read.at<SvgAnchorData>(2).href, "b");
}

TEST(Containers, SwitchReadsEveryChild) {
    DocumentRead read(
        "<svg><switch><g systemLanguage='en'/><g systemLanguage='fr'/><g requiredExtensions='x'/></switch></svg>");
    ASSERT_EQ(read.result, 1);
    // No child is picked by language or extension: all three become records 2 to 4, and record 3
    // is the French one.
    EXPECT_EQ(read.context->records[1].childCount, 3);
    EXPECT_STREQ(read.at<SvgGroupData>(3).conditional.systemLanguage, "fr");
}

TEST(Containers, Symbol) {
    DocumentRead read("<svg><symbol viewBox='0 0 1 1' transform='scale(2)'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgSymbolData>(1);
    EXPECT_DOUBLE_EQ(a.viewBox.width, 1);
    // The symbol gives no preserveAspectRatio, so these are the values the reader fills in by
    // itself.
    EXPECT_EQ(a.preserveAspectRatio.align, SVG_ALIGN_XMID_YMID);
    EXPECT_EQ(a.preserveAspectRatio.meetOrSlice, 0);
}

TEST(Descriptions, TitleTakesNoRulesAndAppliesItsStyleAtOnce) {
    DocumentRead read(
        "<svg><style type='text/css'>desc{fill:red} title{fill:red} .c{stroke:blue}</style>"
        "<desc class='c'>text</desc><title class='c' style='stroke:green'>text</title></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& desc = read.at<SvgDescData>(2);
    EXPECT_STREQ(desc.properties.fill.color.text, "red");
    EXPECT_STREQ(desc.properties.stroke.color.text, "blue");
    const auto& title = read.at<SvgDescData>(3);
    // The title{fill:red} rule does not reach the title, so its fill stays black, while its own
    // style still sets the stroke.
    EXPECT_STREQ(title.properties.fill.color.text, "black");
    EXPECT_STREQ(title.properties.stroke.color.text, "green");
    EXPECT_EQ(read.context->classCount, 1);
    // Both elements name class c, so the table holds one class with two uses; the title is counted
    // though no rule is applied to it.
    EXPECT_EQ(read.context->classes[0].count, 2);

    // An exact second style is a duplicate on title, even after an empty one. On desc it is
    // accepted and its red takes effect.
    ElementRead twice("title", {{"style", ""}, {"style", "fill:red"}});
    EXPECT_EQ(twice.result, SVG_ERR_DUPLICATE_ATTRIBUTE);
    ElementRead descTwice("desc", {{"style", ""}, {"style", "fill:red"}});
    EXPECT_EQ(descTwice.result, 1);
    EXPECT_STREQ(descTwice.area<SvgDescData>().properties.fill.color.text, "red");
}

}  // namespace
