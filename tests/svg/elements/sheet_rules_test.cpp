/*
 * Reads small SVG documents and compares the property blocks that come out, to pin how style sheet
 * rules reach elements. The first test reads the same declarations once as a style attribute and
 * once as a sheet rule, then flattens both blocks to text so one string comparison covers many
 * fields. The other tests pin entity expansion inside a sheet and the effect of a second sheet
 * further down. Elements are picked by record index, which counts from the root at 0 in document
 * order and includes style elements.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "svg/elements/element_read.h"

namespace {

// What a test compares of a block.
std::string Summary(const SvgPropertyBlock& p) {
    // Null becomes "(null)", since building a std::string from a null pointer is undefined, and so
    // an absent string never compares equal to an empty one.
    auto text = [](const char* s) { return std::string(s ? s : "(null)"); };
    return text(p.fill.color.text) + "|" + text(p.stroke.color.text) + "|" + std::to_string(p.strokeWidth.value) +
           "|" + text(p.fontFamily) + "|" + text(p.fontText) + "|" + std::to_string(p.strokeDashArray.count) + "|" +
           std::to_string(p.systemFont) + "|" + std::to_string(p.top.kind) + "|" + std::to_string(p.left.kind) + "|" +
           std::to_string(p.left.length.value) + "|" + std::to_string(p.strokeLineCap);
}

// A rule applies its declarations as a style attribute with the same text
// does, for the first element it meets and for every later one.
TEST(SheetRules, ApplyAsTheirTextDoesOnEveryElement) {
    const char* declarations[] = {
        "fill:red;stroke:blue",
        "FILL:red; Stroke : green",
        " font-family : Times   New Roman ; stroke-dasharray: 5 5; fill:wheat; font:menu; top:auto; left: 3px",
        "fill:red; ;;stroke-width:2px;",
        "font:bold 12px serif;stroke-linecap:round",
        "foo:1;fill:red",
        "fill:red;foo:1",
        "margin-top:3px;speak:none;clip:auto",
        "stroke-linecap:flat",
        "f i l l:red",
        "fill",
        ":red",
    };
    for (const char* d : declarations) {
        const std::string text(d);
        DocumentRead styled("<svg><g style='" + text + "'/></svg>");
        DocumentRead ruled("<svg><style type='text/css'>g{" + text + "}</style><g/><g/><g/></svg>");
        EXPECT_EQ(ruled.result, styled.result) << d;
        // A failed read is held to its result code alone; the blocks are compared when both reads
        // succeed.
        if (styled.result != 1 || ruled.result != 1) continue;
        const std::string expected = Summary(styled.at<SvgGroupData>(1).properties);
        // Record 1 is the style element here, so the three g elements are 2 to 4, while the styled
        // document has its g at 1.
        for (int i = 2; i <= 4; ++i) EXPECT_EQ(Summary(ruled.at<SvgGroupData>(i).properties), expected) << d << " " << i;
    }
}

TEST(SheetRules, EntityPiecesStillExpand) {
    // The entity brings fill:red;stroke:green into the rule, and the stroke:blue after it wins, so
    // both elements end with red and blue.
    DocumentRead read(
        "<!DOCTYPE svg [<!ENTITY st0 \"fill:red;stroke:green\">]><svg>"
        "<style type='text/css'><![CDATA[.a{&st0;stroke:blue}]]></style><g class='a'/><g class='a'/></svg>");
    ASSERT_EQ(read.result, 1);
    for (int i = 2; i <= 3; ++i) {
        EXPECT_STREQ(read.at<SvgGroupData>(i).properties.fill.color.text, "red") << i;
        EXPECT_STREQ(read.at<SvgGroupData>(i).properties.stroke.color.text, "blue") << i;
    }
    // Depth 0 shows that expanding the entity left no nested tokenizer level open.
    EXPECT_EQ(read.context->cssTokenizer.depth, 0);
}

// A sheet read later reaches the class rules of every element after it.
TEST(SheetRules, ALaterSheetChangesTheClassRules) {
    const std::string sheet1 = "<style type='text/css'>.a{fill:red}</style>";
    const std::string rect = "<rect class='a' width='1' height='1'/>";
    DocumentRead classOnly("<svg>" + sheet1 + rect + "<style type='text/css'>.a{fill:blue}</style>" + rect + "</svg>");
    ASSERT_EQ(classOnly.result, 1);
    EXPECT_STREQ(classOnly.at<SvgRectData>(2).properties.fill.color.text, "red");
    EXPECT_STREQ(classOnly.at<SvgRectData>(4).properties.fill.color.text, "blue");

    // The second sheet's rect.a turns the later rect green, but it does not match the g, which
    // still gets red from .a.
    DocumentRead withElement("<svg>" + sheet1 + rect + "<style type='text/css'>rect.a{fill:green}</style>" + rect +
                             "<g class='a'/></svg>");
    ASSERT_EQ(withElement.result, 1);
    EXPECT_STREQ(withElement.at<SvgRectData>(2).properties.fill.color.text, "red");
    EXPECT_STREQ(withElement.at<SvgRectData>(4).properties.fill.color.text, "green");
    EXPECT_STREQ(withElement.at<SvgGroupData>(5).properties.fill.color.text, "red");
}

}  // namespace
