/*
 * Covers the readers for textPath, glyphRef, altGlyphDef and altGlyphItem, first with the values
 * they store and then with the codes they return. The tables wrap each element in an svg root,
 * read it and compare the result, so a row stands for one rule. The readers differ in strictness:
 * textPath passes over a malformed font-size, while glyphRef refuses it along with names such as
 * fill.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "svg/elements/element_read.h"
#include "svg/text/font_readers.h"

namespace {

TEST(TextPathReader, KeepsItsReferenceLayoutAndText) {
    DocumentRead read(
        "<svg fill='red'><textPath xlink:href='#p' method='STRETCH' spacing='Exact' startOffset='10%' "
        "textLength='5mm' lengthAdjust='spacingAndGlyphs' xml:lang='de' transform='scale(2)' writing-mode='tb' "
        "xmlns='x' onclick='f()'>on the path</textPath><textPath xlink:href='q'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgTextPathData>(1);
    // The leading # is dropped, and the second element shows that a reference written without it
    // is stored unchanged.
    EXPECT_STREQ(a.href, "p");
    // Character data is kept wrapped in a STRING element, not as the bare text.
    EXPECT_STREQ(a.text, "<STRING>on the path</STRING>");
    // STRETCH and Exact match regardless of case and give 1; an element without these attributes
    // has 0 in both fields.
    EXPECT_EQ(a.method, 1);
    EXPECT_EQ(a.spacing, 1);
    // A percentage keeps its number as written: 10% is value 10 with the percent flag set, not
    // 0.1.
    EXPECT_EQ(a.startOffset.percent, 1);
    EXPECT_EQ(a.startOffset.value, 10);
    EXPECT_EQ(a.textLength.unit, SVG_UNIT_MM);
    EXPECT_EQ(a.lengthAdjust, 1);
    EXPECT_EQ(a.xmlLang, -1);  // outside the table, kept as unknown
    // The textPath has no fill of its own; this one comes from the svg root.
    EXPECT_STREQ(a.properties.fill.color.text, "red");
    const auto& b = read.at<SvgTextPathData>(2);
    EXPECT_STREQ(b.href, "q");
    EXPECT_EQ(b.text, nullptr);  // empty content stores nothing
    EXPECT_EQ(b.method, 0);
    EXPECT_EQ(b.spacing, 0);
    EXPECT_EQ(b.startOffset.unit, 0);
    EXPECT_EQ(b.startOffset.value, 0);
}

TEST(TextPathReader, ResultCodes) {
    const struct {
        const char* element;
        int result;
    } cases[] = {
        {"<textPath method='align'>t</textPath>", SVG_ERR_MISSING_ATTRIBUTE},
        // A missing reference outweighs an earlier failure.
        {"<textPath method='bend' >t</textPath>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<textPath xlink:href='#p' method='bend'/>", SVG_ERR_INVALID_VALUE},
        {"<textPath xlink:href='#p' spacing='loose'/>", SVG_ERR_INVALID_VALUE},
        {"<textPath xlink:href='#p' startOffset='3qq'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<textPath xlink:href='#p' xml:space='wide'/>", SVG_ERR_INVALID_VALUE},
        {"<textPath xlink:href='#p' xml:other='1'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<textPath xlink:href='#p' xmlns:foo='u'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<textPath xlink:href='#p' xlink:foo='u'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<textPath xlink:href='#p' externalResourcesRequired='yes'/>", SVG_ERR_INVALID_VALUE},
        {"<textPath xlink:href='#p' METHOD='align' method='align'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"<textPath xlink:href='#p' font-size='3qq' stroke-width='1'/>", 1},
    };
    for (const auto& c : cases) {
        DocumentRead read(std::string("<svg>") + c.element + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.element;
        // A failed read may end without a record for the element, so the count is checked before
        // index 1 is used.
        if (read.count() > 1) {
            // In the rows that have content the read fails, and no text may be stored then; the
            // other rows have no content to store.
            EXPECT_EQ(read.at<SvgTextPathData>(1).text, nullptr) << c.element;
        }
    }
}

TEST(TextPathReader, SecondStyleAnswersAtOnce) {
    // There is no xlink:href either, yet the duplicate is reported: the repeated style returns
    // before the check for a missing reference that outweighs other failures.
    ElementRead read("textPath", {{"style", "fill:red"}, {"style", "fill:blue"}});
    EXPECT_EQ(read.result, SVG_ERR_DUPLICATE_ATTRIBUTE);
}

TEST(GlyphRefReader, KeepsPositionsAndTheFontGroup) {
    DocumentRead read(
        "<svg><glyphRef x='3.5' dx='2px' font-size='10' GLYPHREF=' g1 ' format=' f ' xlink:href='#r'/>"
        "<altGlyphDef id='d'/><altGlyphItem/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& g = read.at<SvgGlyphRefData>(1);
    // x is compared as a plain number, whereas dx is a length with its own value and unit, so 2px
    // is split into 2 and SVG_UNIT_PX.
    EXPECT_EQ(g.x, 3.5);
    EXPECT_EQ(g.dx.value, 2);
    EXPECT_EQ(g.dx.unit, SVG_UNIT_PX);
    EXPECT_EQ(g.dy.unit, 0);
    EXPECT_EQ(g.dy.value, 0);
    EXPECT_EQ(g.properties.fontSize.value, 10);
    // Blanks around the value are trimmed, and the attribute name was matched despite its
    // capitals.
    EXPECT_STREQ(g.glyphRef, "g1");
    EXPECT_STREQ(g.format, "f");
    EXPECT_STREQ(g.href, "r");
    EXPECT_EQ(read.at<SvgAltGlyphDefData>(2).xmlBase, nullptr);
    EXPECT_EQ(read.context->records[3].type, SVG_ELEMENT_ALT_GLYPH_ITEM);

    DocumentRead bare("<svg><glyphRef/></svg>");
    ASSERT_EQ(bare.result, 1);
    EXPECT_EQ(bare.at<SvgGlyphRefData>(1).dx.unit, SVG_UNIT_NUMBER);
}

// Unlike the glyph and textPath readers, these answer an unlisted attribute with an error. A font
// property is accepted on glyphRef, but its value must parse: 3qq fails here and passes on a
// textPath.
TEST(GlyphRefReader, RefusesWhatItDoesNotList) {
    const struct {
        const char* element;
        int result;
    } cases[] = {
        {"<glyphRef fill='red'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<glyphRef onclick='f()'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<glyphRef xml:lang='en'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<glyphRef font-size='3qq'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<glyphRef x='1e2'/>", SVG_ERR_INVALID_VALUE},
        {"<glyphRef y='+1'/>", SVG_ERR_INVALID_VALUE},
        {"<glyphRef dy='1qq'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<glyphRef class='c' font-weight='bold'/>", 1},
        {"<altGlyphItem class='c'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<altGlyphDef xml:base='b)'/>", 1},
        {"<altGlyphDef xml:lang='en'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<altGlyphDef style='fill:red'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
    };
    for (const auto& c : cases) {
        DocumentRead read(std::string("<svg>") + c.element + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.element;
    }
    // xml:base belongs to version 1.1 only.
    DocumentRead old("<svg version='1.0'><altGlyphDef xml:base='b)'/></svg>");
    EXPECT_EQ(old.result, SVG_ERR_UNKNOWN_ATTRIBUTE);
    // Without a version attribute the root is treated as 1.1, so the name is known.
    DocumentRead v11("<svg><altGlyphDef xml:base='b)'/></svg>");
    ASSERT_EQ(v11.result, 1);
    // The closing parenthesis of the value is not stored.
    EXPECT_STREQ(v11.at<SvgAltGlyphDefData>(1).xmlBase, "b");
}

}  // namespace
