/*
 * Covers the path of CSS from text to property block: sheets turned into rules, rules matched by
 * element and class, style attributes split by the tokenizer, and font-face rules kept as data.
 * Whole documents show which source wins; the tokenizer and font tests call the functions directly
 * on a context they make and free themselves. Tokenizer position, rules, classes and fonts all
 * live in that context, so calls on one context build on each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "svg/elements/element_read.h"
#include "svg/css.h"
#include "svg/css_fonts.h"
#include "svg/declarations.h"
#include "svg/element_areas.h"

namespace {

// Gives the type attribute in full, so tests that need another type or none write the element out
// by hand.
std::string Sheet(const std::string& rules) { return "<style type='text/css'>" + rules + "</style>"; }

TEST(StyleSheet, LastRuleForASelectorWins) {
    DocumentRead read("<svg><rect width='1' height='1'/>" + Sheet("rect{fill:red} rect{fill:blue}") +
                      "<rect width='1' height='1'/></svg>");
    ASSERT_EQ(read.result, 1);
    // A sheet only reaches elements read after it.
    EXPECT_STREQ(read.at<SvgRectData>(1).properties.fill.color.text, "black");
    // The sheet itself takes record 2, so the second rect is record 3. Of two rules with one
    // selector the later, blue, counts.
    EXPECT_STREQ(read.at<SvgRectData>(3).properties.fill.color.text, "blue");
}

TEST(StyleSheet, ClassRulesInClassTableOrder) {
    // The class table holds a before b here. For a the rect.a rule is taken in place of .a, which
    // gives the red stroke, and then .b sets the fill to blue.
    DocumentRead read("<svg>" + Sheet("rect.a{stroke:red} .a{fill:green} .b{fill:blue}") +
                      "<rect class='a b' width='1' height='1'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgRectData>(2);
    EXPECT_STREQ(a.properties.stroke.color.text, "red");
    EXPECT_STREQ(a.properties.fill.color.text, "blue");

    // The g puts b into the table before a, so for the rect b's blue is applied first and red from
    // rect.a last. Neither the order in the sheet nor the order in the class attribute would give
    // this result.
    DocumentRead order("<svg>" + Sheet("rect.a{fill:red} .b{fill:blue}") +
                       "<g class='b'/><rect class='a b' width='1' height='1'/></svg>");
    ASSERT_EQ(order.result, 1);
    EXPECT_STREQ(order.at<SvgRectData>(3).properties.fill.color.text, "red");
}

TEST(StyleSheet, CssOverridesAttributesAndStyleOverridesRules) {
    DocumentRead read("<svg>" + Sheet("rect{fill:red;stroke:red}") +
                      "<rect fill='green' style='stroke:blue' width='1' height='1'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgRectData>(2);
    // Three sources in rising strength: the attribute's green loses to the rule's red, and for the
    // stroke the rule's red loses to the style's blue.
    EXPECT_STREQ(a.properties.fill.color.text, "red");
    EXPECT_STREQ(a.properties.stroke.color.text, "blue");
}

TEST(StyleSheet, Results) {
    // The rules field counts what is kept even when the read fails. A selector with an empty body
    // makes no rule. A body without a selector at the start ends the sheet quietly with none, but
    // after a rule it is an error, the first rule staying. An unclosed comment or body loses only
    // what follows the last complete rule.
    struct Case {
        std::string text;
        int result;
        int rules;
    } cases[] = {
        {Sheet("a{ }"), 1, 0},
        {Sheet("a{}"), 1, 0},
        {Sheet("\n"), 1, 0},
        {"<style type='text/css'/>", 1, 0},
        {Sheet(" { fill:red } b{fill:red}"), 1, 0},
        {Sheet("{fill:red} b{fill:red}"), 1, 0},
        {Sheet("a{fill:red}   {x:y}"), SVG_ERR_INVALID_VALUE, 1},
        {Sheet("a{fill:red} /* b{fill:blue}"), 1, 1},
        {Sheet("a{fill:red} /* c */ b{fill:blue} /**/"), 1, 2},
        {Sheet("a{fill:red} b{fill:blue"), 1, 1},
        {"<style/>", 1, 0},
        {"<style>a{fill:red}</style>", 1, 1},
        {"<style type='text/xsl'>a{fill:red}</style>", SVG_ERR_INVALID_VALUE, 0},
        {"<style type='text/css' xml:space='default'>a{fill:red}</style>", SVG_ERR_INVALID_VALUE, 0},
        {"<style type='text/css' xml:lang='en'/>", SVG_ERR_UNKNOWN_ATTRIBUTE, 0},
        {"<style type='text/css' fill='red'/>", SVG_ERR_UNKNOWN_ATTRIBUTE, 0},
        {"<style type='text/css' title='main' media='screen print' xml:space='preserve' id='s'/>", 1, 0},
        {"<style type='text/css' media='screen screen'/>", SVG_ERR_INVALID_VALUE, 0},
        {"<style type='text/css'><![CDATA[a{fill:red}]]></style>", 1, 1},
    };
    for (const Case& c : cases) {
        DocumentRead read("<svg>" + c.text + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.text;
        int rules = 0;
        // The context lives until the read is destroyed, so its rule list can be walked after a
        // failed read as well.
        for (const CssRule* r = read.context->rules; r; r = r->next) ++rules;
        EXPECT_EQ(rules, c.rules) << c.text;
    }
    // Media names may be split by a comma as well as by the space used in the table above.
    DocumentRead media("<svg><style type='text/css' media='screen, print'/></svg>");
    EXPECT_EQ(media.at<SvgStyleData>(1).media, 0x50);
}

TEST(StyleText, Declarations) {
    // Three outcomes are kept apart. A name that is not known is passed over; a bad value for
    // font-size or top is passed over too; a bad value for fill-opacity or stroke-linecap fails
    // the read. Empty declarations, as in the one that ends with two semicolons, do no harm, and
    // names compare without case.
    struct Case {
        const char* style;
        int result;
    } cases[] = {
        {"fill:red;stroke:blue", 1},
        {"FILL:red", 1},
        {"foo:1", 1},
        {"fill:red;foo:1", 1},
        {"-inkscape-font-specification:Sans;block-progression:tb;paint-order:stroke;mix-blend-mode:normal", 1},
        {"isolation:auto;text-decoration-line:none;font-variant-ligatures:normal", 1},
        {"font-size:medium", 1},
        {"fill:red;font-size:xx-small;top:1zz", 1},
        {"fill-opacity:x", SVG_ERR_INVALID_VALUE},
        {"fill:red; ;", 1},
        {"color:red", 1},
        {"fill:red;color:#000000", 1},
        {"display:inherit;font:inherit;top:inherit", 1},
        {"margin-top:3px;speak:none;clip:auto", 1},
        {"stroke-width:2px", 1},
        {"stroke-linecap:flat", SVG_ERR_INVALID_VALUE},
        {"color-interpolation-filters:sRGB", 1},
    };
    for (const Case& c : cases) {
        DocumentRead read(std::string("<svg><g style='") + c.style + "'/></svg>");
        EXPECT_EQ(read.result, c.result) << c.style;
    }
    // Outside version 1.1 the name is unknown, and passed over.
    DocumentRead v10("<svg version='1.0'><g style='color-interpolation-filters:sRGB'/></svg>");
    EXPECT_EQ(v10.result, 1);
}

// A name no table knows, and a value the attribute would pass over, leave
// the property as it was, in a style attribute and a sheet's rule alike.
TEST(StyleText, WhatIsNotKnownIsPassedOver) {
    // Record 1 is the style element, 2 the g with the class, 3 the g with its own style.
    DocumentRead read("<svg>" + Sheet(".a{fill:red;-inkscape-font-specification:Sans;font-size:medium}") +
                      "<g class='a' font-size='20'/>"
                      "<g font-size='20' style='stroke:blue;paint-order:stroke;font-size:xx-small'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& rule = read.at<SvgGroupData>(2).properties;
    // The size medium is not taken, so the attribute's 20 stays, while fill from the same rule is
    // still applied: one declaration passed over does not stop the others.
    EXPECT_DOUBLE_EQ(rule.fontSize.value, 20);
    EXPECT_STREQ(rule.fill.color.text, "red");
    const auto& g = read.at<SvgGroupData>(3).properties;
    EXPECT_DOUBLE_EQ(g.fontSize.value, 20);
    EXPECT_STREQ(g.stroke.color.text, "blue");
}

TEST(StyleText, InheritKeepsTheParentsValueAndColorIsRead) {
    DocumentRead read(
        "<svg><g fill='red' display='none' color='#00f'><g fill='inherit' style='display:inherit;color:inherit'/>"
        "<g style='color:#0f0'/></g></svg>");
    ASSERT_EQ(read.result, 1);
    // A child starts from its parent's values and inherit leaves them in place, whether written as
    // an attribute or in a style. That holds for display as well, so the inner g has none.
    const SvgPropertyBlock& inherited = read.at<SvgGroupData>(2).properties;
    EXPECT_STREQ(inherited.fill.color.text, "red");
    EXPECT_EQ(inherited.display, SVG_DISPLAY_NONE);
    EXPECT_STREQ(inherited.color.text, "#00f");
    // The sibling starts from the same blue but replaces it with its own color.
    EXPECT_STREQ(read.at<SvgGroupData>(3).properties.color.text, "#0f0");
}

TEST(StyleText, ValuesKeepTheirWords) {
    // Spaces around names and values are dropped, and a run of spaces inside a value shrinks to
    // one, so the three between Times and New become a single space.
    DocumentRead read(
        "<svg><g style=' font-family : Times   New Roman ; stroke-dasharray: 5 5; fill:wheat; "
        "font:menu; top:auto; left: 3px'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& p = read.at<SvgGroupData>(1).properties;
    EXPECT_STREQ(p.fontFamily, "Times New Roman");
    // The space inside the value must survive the splitting: 5 5 is a list of two numbers.
    EXPECT_EQ(p.strokeDashArray.count, 2);
    EXPECT_STREQ(p.fill.color.text, "wheat");
    EXPECT_EQ(p.systemFont, 2);
    // The kind tells auto, 0, from a length, 1; the length is only meaningful in the second case.
    EXPECT_EQ(p.top.kind, 0);
    EXPECT_EQ(p.left.kind, 1);
    EXPECT_DOUBLE_EQ(p.left.length.value, 3);
}

TEST(StyleText, EntitiesExpandInPlace) {
    const std::string doctype = "<!DOCTYPE svg [<!ENTITY st0 \"fill:red;stroke:green\">]>";
    // The entity's text counts as if written where it stands, and the last declaration wins.
    // Before stroke:blue its green is overridden; after it, green overrides the blue.
    DocumentRead read(doctype + "<svg><g style='&st0;stroke:blue'/><g style='stroke:blue;&st0;'/></svg>");
    ASSERT_EQ(read.result, 1);
    EXPECT_STREQ(read.at<SvgGroupData>(1).properties.fill.color.text, "red");
    EXPECT_STREQ(read.at<SvgGroupData>(1).properties.stroke.color.text, "blue");
    EXPECT_STREQ(read.at<SvgGroupData>(2).properties.stroke.color.text, "green");
    // With an external DTD named, XML does not treat an undeclared entity as a well-formedness
    // error, so the read goes on and the declaration after it still counts.
    DocumentRead undeclared(
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"
        "<svg><g style='&nope;stroke:blue'/></svg>");
    ASSERT_EQ(undeclared.result, 1);
    EXPECT_STREQ(undeclared.at<SvgGroupData>(1).properties.stroke.color.text, "blue");
    // Depth 0 shows that the tokenizer has left the nested level even though the entity gave it no
    // text.
    EXPECT_EQ(undeclared.context->cssTokenizer.depth, 0);
}

TEST(StyleText, EntityCopyOutOfMemory) {
    MemoryStream stream;
    stream.bytes = "<!DOCTYPE svg [<!ENTITY st0 \"fill:red\">]><svg><g style='&st0;'/></svg>";
    stream.Adopt();
    SvgReadContext* context = NewReadContext();
    // The steps of DocumentRead are written out here so that the failure is armed after the
    // context exists. The first kernel allocation of the read is then the one that fails.
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(SvgReadDocument(context, 1), FLT_ERR_NO_MEMORY);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    // The context is still the caller's after a failed read and must be freed here.
    SvgFreeReadContext(context);
}

TEST(Tokenizer, NestsOneLevelAndRestores) {
    SvgReadContext* context = NewReadContext();
    char outer[] = "a;b;c";
    char inner[] = "x;y";
    // Starting on the inner text while the outer one is unfinished sets the outer aside. The inner
    // gives x and y, then null; after the call with null delimiters the outer goes on at b, not at
    // its start.
    EXPECT_STREQ(CssNextToken(context, outer, ";"), "a");
    EXPECT_STREQ(CssNextToken(context, inner, ";"), "x");
    EXPECT_STREQ(CssNextToken(context, nullptr, ";"), "y");
    EXPECT_EQ(CssNextToken(context, nullptr, ";"), nullptr);
    EXPECT_EQ(CssNextToken(context, nullptr, nullptr), nullptr);
    EXPECT_STREQ(CssNextToken(context, nullptr, ";"), "b");
    // Reset drops the rest of the outer text, so c is never returned.
    CssTokenizerReset(context);
    EXPECT_EQ(CssNextToken(context, nullptr, ";"), nullptr);
    SvgFreeReadContext(context);
}

TEST(Tokenizer, SplitsAtAnyOfSeveralDelimiters) {
    SvgReadContext* context = NewReadContext();
    // Each character of the delimiter string splits by itself, and runs of them at the start,
    // middle or end give no empty tokens: the text yields a, b, c and then null.
    char text[] = " ;a b;; c ";
    EXPECT_STREQ(CssNextToken(context, text, "; "), "a");
    EXPECT_STREQ(CssNextToken(context, nullptr, "; "), "b");
    EXPECT_STREQ(CssNextToken(context, nullptr, "; "), "c");
    EXPECT_EQ(CssNextToken(context, nullptr, "; "), nullptr);
    SvgFreeReadContext(context);
}

TEST(FontFace, OnlyADataRuleIsKept) {
    SvgReadContext* context = NewReadContext();
    // Spaces inside the data address are tolerated and do not reach the stored text, which starts
    // after the comma.
    EXPECT_EQ(CssParseFontFace(context, "@font-face { font-family: 'X'; src: url( \"data: ; base64 , AAAA\" ) }"), 1);
    ASSERT_EQ(context->fontCount, 1);
    EXPECT_STREQ(context->fonts[0].family, "X");
    EXPECT_STREQ(context->fonts[0].base64Data, "AAAA");
    // An empty rule inside the wrapper tag is accepted but adds no font; the next font stored is
    // still number 1.
    EXPECT_EQ(CssParseFontFace(context, "<STRING>@font-face{}</STRING>"), 1);
    // Y refers to a fragment and is skipped without an error, and parsing goes on to Z. The
    // backslash before the data is dropped.
    EXPECT_EQ(CssParseFontFace(context, "@font-face { font-family: \"Y\"; src: url(\"#f\") } "
                                        "@font-face { font-family: 'Z'; src: url(\"data:;base64,\\QQ==\")}"),
              1);
    // An unclosed quote and another kind of at-rule both fail, and the count below shows that
    // neither adds a font or disturbs those already held.
    EXPECT_EQ(CssParseFontFace(context, "@font-face { font-family: 'X; src"), SVG_ERR_INVALID_VALUE);
    EXPECT_EQ(CssParseFontFace(context, "@media print {}"), SVG_ERR_INVALID_VALUE);
    ASSERT_EQ(context->fontCount, 2);
    EXPECT_STREQ(context->fonts[1].family, "Z");
    EXPECT_STREQ(context->fonts[1].base64Data, "QQ==");
    SvgFreeReadContext(context);
}

TEST(StyleSheet, ManyRulesAndFontsFreeCleanly) {
    std::string rules;
    // Enough rules to make a long list; only those for multiples of 7 find an element. Each g also
    // names z, a class that has no rule.
    for (int i = 0; i < 300; ++i) rules += ".c" + std::to_string(i) + "{fill:red} ";
    std::string text = "<svg>" + Sheet(rules);
    for (int i = 0; i < 300; i += 7) text += "<g class='c" + std::to_string(i) + " z'/>";
    text += "</svg>";
    const long before = PlatformLiveAllocations(AllocSource::Runtime);
    {
        DocumentRead read(text);
        ASSERT_EQ(read.result, 1);
        // Record 2 is the first g, after the root and the style element, and gets its red from
        // .c0.
        EXPECT_STREQ(read.at<SvgGroupData>(2).properties.fill.color.text, "red");
    }
    // Compared after the inner block, when the destructor has freed rules, classes and records.
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), before);
}

}  // namespace
