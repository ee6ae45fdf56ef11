/*
 * Checks how the readers for font, glyph and missing-glyph elements turn attributes into their
 * data blocks and result codes. Most tests parse a small document through DocumentRead and pick
 * records by index, the elements below the svg root being numbered from 1 in document order.
 * ElementRead takes a bare attribute list instead, which suits repeated names and reads of a
 * single element.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "svg/elements/element_read.h"
#include "svg/text/font_readers.h"

namespace {

TEST(FontReader, MetricsAndDefaults) {
    DocumentRead read(
        "<svg><font/><font horiz-adv-x='500' HORIZ-ORIGIN-X='10' fullFontName='A' fontVariantX='b' "
        "fontWeight='c' fontFamily='d' writing-mode='tb' alignment-baseline='middle' fill='red'>"
        "<glyph/></font></svg>");
    ASSERT_EQ(read.result, 1);
    // A font without attributes still gets the default horizontal advance, while its other metrics
    // stay 0.
    const auto& bare = read.at<SvgFontData>(1);
    EXPECT_EQ(bare.horizAdvX, SVG_DEFAULT_HORIZ_ADV_X);
    EXPECT_EQ(bare.horizOriginX, 0);
    EXPECT_EQ(bare.vertAdvY, 0);
    const auto& f = read.at<SvgFontData>(2);
    EXPECT_EQ(f.horizAdvX, 500);
    // The attribute was written HORIZ-ORIGIN-X, so names are matched without regard to case.
    EXPECT_EQ(f.horizOriginX, 10);
    EXPECT_STREQ(read.at<SvgGlyphData>(3).properties.fill.color.text, "red");  // passed down
}

TEST(FontReader, SkippedNamesMayRepeat) {
    // These names are passed over by the font reader, so a second one is no duplicate; a repeated
    // horiz-adv-x on a glyph is one, as ResultCodes shows.
    ElementRead read("font", {{"fullFontName", "a"}, {"fullFontName", "b"}, {"fontWeight", "x"}, {"fontWeight", "y"}});
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.area<SvgFontData>().horizAdvX, SVG_DEFAULT_HORIZ_ADV_X);
}

TEST(GlyphReader, NamesOutlineAndKeywords) {
    DocumentRead read(
        "<svg><glyph unicode='fi' glyph-name='a, b' arabic-form='Medial' orientation='V' lang='en,  fr' "
        "d='M0 0 L1 1' vert-adv-y='-3.5' fill='red' color-interpolation-filters='linearRGB'/>"
        "<missing-glyph d='M0 0 L2 2 Z' fill='blue' Horiz-Adv-X='7'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& g = read.at<SvgGlyphData>(1);
    EXPECT_STREQ(g.unicode, "fi");
    // A comma with the blanks after it becomes one space, here and in lang, where two blanks
    // follow the comma.
    EXPECT_STREQ(g.glyphName, "a b");
    EXPECT_STREQ(g.lang, "en fr");
    // Keyword values ignore case too: Medial is stored as 1, and so is orientation V.
    EXPECT_EQ(g.arabicForm, 1);
    EXPECT_EQ(g.orientation, 1);
    EXPECT_EQ(g.d.count, 2);
    EXPECT_EQ(g.vertAdvY, -3.5);
    EXPECT_STREQ(g.properties.fill.color.text, "red");
    const auto& m = read.at<SvgMissingGlyphData>(2);
    EXPECT_GE(m.d.count, 2);
    EXPECT_EQ(m.horizAdvX, 7);
    EXPECT_STREQ(m.properties.fill.color.text, "blue");
}

// The first three rows show that a metric is a plain decimal: a unit, an exponent or a leading
// plus sign is refused.
TEST(FontReaders, ResultCodes) {
    const struct {
        const char* svg;
        int result;
    } cases[] = {
        {"<svg><glyph horiz-adv-x='12px'/></svg>", SVG_ERR_INVALID_VALUE},
        {"<svg><font vert-adv-y='1e2'/></svg>", SVG_ERR_INVALID_VALUE},
        {"<svg><missing-glyph vert-origin-x='+2'/></svg>", SVG_ERR_INVALID_VALUE},
        {"<svg><glyph xml:space='preserve'/></svg>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<svg><font xml:lang='en'/></svg>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<svg version='1.0'><missing-glyph xml:base='b)'/></svg>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<svg><glyph arabic-form='final'/></svg>", SVG_ERR_INVALID_VALUE},
        {"<svg><glyph orientation='x'/></svg>", SVG_ERR_INVALID_VALUE},
        {"<svg><font externalResourcesRequired='maybe'/></svg>", SVG_ERR_INVALID_VALUE},
        {"<svg><glyph horiz-adv-x='1' HORIZ-ADV-X='2'/></svg>", SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"<svg><glyph unknown='1' font-size='3qq'/></svg>", 1},
        // Only version 1.1 knows the name; elsewhere it is ignored.
        {"<svg version='1.0'><font color-interpolation-filters='bogus'/></svg>", 1},
    };
    for (const auto& c : cases) {
        DocumentRead read(c.svg);
        EXPECT_EQ(read.result, c.result) << c.svg;
    }
}

TEST(FontReader, FailedReadStillHasTheDefaultAdvance) {
    // The read fails on the unit in 1px, so a default filled in only after a successful read would
    // be absent here.
    ElementRead read("font", {{"horiz-origin-x", "1px"}});
    EXPECT_EQ(read.result, SVG_ERR_INVALID_VALUE);
    EXPECT_EQ(read.area<SvgFontData>().horizAdvX, SVG_DEFAULT_HORIZ_ADV_X);
}

}  // namespace
