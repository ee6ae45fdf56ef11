/*
 * Reads the flow text elements p, span, div, region and br, and checks when they are read at all,
 * where their properties come from and which input they refuse. Documents cover version,
 * inheritance and sheet rules, and ElementRead covers repeated attributes and stored values. The
 * elements differ in strictness, so a result for one does not hold for the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "svg/elements/element_read.h"
#include "svg/text/font_readers.h"

namespace {

TEST(FlowTextReaders, OnlyVersion11ReadsThem) {
    // The p holds a g so that the count also shows that children of a skipped element leave no
    // record.
    DocumentRead old("<svg version='1.0'><p><g/></p><rect width='1' height='1'/></svg>");
    ASSERT_EQ(old.result, 1);
    ASSERT_EQ(old.count(), 2);  // the p and its subtree are skipped
    EXPECT_EQ(old.context->records[1].type, SVG_ELEMENT_RECT);
    DocumentRead v11("<svg version='1.1'><p/></svg>");
    ASSERT_EQ(v11.result, 1);
    EXPECT_EQ(v11.context->records[1].type, SVG_ELEMENT_P);
}

TEST(FlowTextReaders, InheritAndCascade) {
    DocumentRead read(
        "<svg><style type='text/css'>region{fill:green} span.c{stroke:blue}</style>"
        "<g fill='red'><p xml:lang='en-GB' xml:space='preserve'><span class='c'/></p></g>"
        "<region style='fill:blue' fill='red' color-interpolation-filters='sRGB' writing-mode='tb' "
        "alignment-baseline='middle'/><div transform='exact' onclick='f()'/><br systemLanguage='en'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& p = read.first<SvgFlowData>(SVG_ELEMENT_P);
    EXPECT_STREQ(p.properties.fill.color.text, "red");
    EXPECT_EQ(p.xmlLang, 1);
    EXPECT_EQ(p.xmlSpace, 1);
    const auto& span = read.first<SvgFlowData>(SVG_ELEMENT_SPAN);
    // Red has come down two levels, from the g through the p, while the stroke below comes from
    // the span.c rule.
    EXPECT_STREQ(span.properties.fill.color.text, "red");
    EXPECT_STREQ(span.properties.stroke.color.text, "blue");
    // The later attribute wins over the style, and no sheet rule applies.
    EXPECT_STREQ(read.first<SvgFlowData>(SVG_ELEMENT_REGION).properties.fill.color.text, "red");
    EXPECT_EQ(read.first<SvgDivData>(SVG_ELEMENT_DIV).transform, 1);
    EXPECT_NE(read.first<SvgLineBreakData>(SVG_ELEMENT_BR).conditional.systemLanguage, nullptr);
}

TEST(FlowTextReaders, ResultCodes) {
    // br takes neither class, xml:lang nor fill, whereas span lets an unknown name and even a bad
    // font-size pass. That tolerance stops at the xml: prefix, where an unknown name or a bad
    // space value still fails.
    const struct {
        const char* element;
        int result;
    } cases[] = {
        {"<div transform='translate(1,2)'/>", SVG_ERR_INVALID_VALUE},
        {"<br class='c'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<br xml:lang='en'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<br fill='red'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<span xml:other='x'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<span xml:space='wide'/>", SVG_ERR_INVALID_VALUE},
        {"<span unknown='1' font-size='3qq'/>", 1},
        {"<p xml:lang='tlh'/>", 1},
        {"<region fill-opacity='x'/>", SVG_ERR_INVALID_VALUE},
        {"<div transform='auto' TRANSFORM='exact'/>", 1},  // transform is matched exactly
    };
    for (const auto& c : cases) {
        DocumentRead read(std::string("<svg>") + c.element + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.element;
    }
    // Given as a list because well-formed XML cannot repeat style.
    ElementRead region("region", {{"style", "fill:red"}, {"style", "fill:blue"}});
    EXPECT_EQ(region.result, SVG_ERR_DUPLICATE_ATTRIBUTE);
    ElementRead lang("p", {{"xml:lang", "tlh"}});
    ASSERT_EQ(lang.result, 1);
    // An unknown language is not an error; it is stored as -1, which the result code alone would
    // not show.
    EXPECT_EQ(lang.area<SvgFlowData>().xmlLang, -1);
}

}  // namespace
