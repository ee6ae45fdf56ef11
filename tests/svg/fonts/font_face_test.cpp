/*
 * Checks the readers for kerning pairs and for font-face with its child elements: defaults, stored
 * values, refusals and clean-up. Most tests wrap one element in an svg and look at its record,
 * where strings stay null when the attribute is absent and numbers get a default. The last test
 * builds elements from attribute lists and makes their allocations fail one at a time, and it also
 * takes in glyph, text path and flow elements.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "support/allocation_sweep.h"
#include "svg/elements/element_read.h"
#include "svg/text/font_readers.h"

namespace {

TEST(KernReader, ListsAndAdjustment) {
    DocumentRead read("<svg><hkern u1='a, b' u2='c' g1='x,y' k='50'/><vkern g2='z' k='-1.5'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& h = read.at<SvgKernData>(1);
    // Lists are stored with one space between items, whether the text had a comma, a space or
    // both: "a, b" becomes "a b" and "x,y" becomes "x y".
    EXPECT_STREQ(h.u1, "a b");
    EXPECT_STREQ(h.u2, "c");
    EXPECT_STREQ(h.g1, "x y");
    // A list that was not given stays null, not an empty string.
    EXPECT_EQ(h.g2, nullptr);
    EXPECT_EQ(h.k, 50);
    EXPECT_EQ(read.context->records[2].type, SVG_ELEMENT_VKERN);
    EXPECT_EQ(read.at<SvgKernData>(2).k, -1.5);
}

TEST(FontFaceReader, Defaults) {
    DocumentRead read("<svg><font-face/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgFontFaceData>(1);
    // With no attributes, some fields get a real default (units per em, size 12, the panose and
    // range strings), while the metrics stay 0 and the family and bbox stay null.
    EXPECT_EQ(a.unitsPerEm, SVG_DEFAULT_UNITS_PER_EM);
    EXPECT_EQ(a.fontSize.value, 12);
    EXPECT_EQ(a.fontSize.unit, SVG_UNIT_NUMBER);
    EXPECT_STREQ(a.panose1, SVG_DEFAULT_PANOSE);
    EXPECT_STREQ(a.unicodeRange, SVG_DEFAULT_UNICODE_RANGE);
    EXPECT_EQ(a.ascent, 0);
    EXPECT_EQ(a.overlineThickness, 0);
    EXPECT_EQ(a.fontWeight, 0);
    EXPECT_EQ(a.fontFamily, nullptr);
    EXPECT_EQ(a.bbox, nullptr);
}

TEST(FontFaceReader, Descriptors) {
    // Units-Per-Em and FONT-STYLE show that these names match in any case, but panose-1 does not:
    // Panose-1 is refused in the result codes below. Commas in the panose and range lists turn
    // into single spaces, while the family and bbox only lose their outer spaces.
    DocumentRead read(
        "<svg><font-face Units-Per-Em='2048' font-weight='bold' font-family='  Arial  ' FONT-STYLE='italic' "
        "font-size='10pt' panose-1='2,0 5 3' unicode-range='U+0-7F, U+100' x-height='400' v-hanging='-1' "
        "strikethrough-thickness='9.5' bbox=' 0 0 1 1 ' widths='w'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgFontFaceData>(1);
    EXPECT_EQ(a.unitsPerEm, 2048);
    EXPECT_EQ(a.fontWeight, 1);
    EXPECT_EQ(a.fontStyle, 1);
    EXPECT_STREQ(a.fontFamily, "Arial");
    EXPECT_EQ(a.fontSize.unit, SVG_UNIT_PT);
    EXPECT_STREQ(a.panose1, "2 0 5 3");
    EXPECT_STREQ(a.unicodeRange, "U+0-7F U+100");
    EXPECT_EQ(a.xHeight, 400);
    EXPECT_EQ(a.vHanging, -1);
    EXPECT_EQ(a.strikethroughThickness, 9.5);
    EXPECT_STREQ(a.bbox, "0 0 1 1");
    EXPECT_STREQ(a.widths, "w");
}

TEST(FontFaceReaders, ChildrenKeepTheirValues) {
    // Records follow the opening tags however deep they are nested: src 1, uri 2, format 3, name
    // 4, definition-src 5.
    DocumentRead read(
        "<svg><font-face-src id='s'><font-face-uri xlink:href='#f1' xlink:title='t'>"
        "<font-face-format string='svg'/></font-face-uri><font-face-name name='Arial'/></font-face-src>"
        "<definition-src xlink:href='d.svg'/></svg>");
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(read.at<SvgFontFaceSrcData>(1).xmlBase, nullptr);
    const auto& uri = read.at<SvgXLinkData>(2);
    // The leading # is dropped from a local reference, while d.svg below is kept as written.
    EXPECT_STREQ(uri.href, "f1");
    EXPECT_STREQ(uri.xlink.title, "t");
    // Format and name share one data type, with string feeding its text for the first and name for
    // the second. Each refuses the other's attribute.
    EXPECT_STREQ(read.at<SvgFontFaceTextData>(3).text, "svg");
    EXPECT_STREQ(read.at<SvgFontFaceTextData>(4).text, "Arial");
    EXPECT_STREQ(read.at<SvgXLinkData>(5).href, "d.svg");
}

// Numbers are read strictly: an exponent (1e2), a plus sign and a unit on ascent are all invalid
// values. Kern names match exactly, so U1 is unknown, while font-face treats stemv and STEMV as a
// duplicate.
TEST(FontFaceReaders, ResultCodes) {
    const struct {
        const char* element;
        int result;
    } cases[] = {
        {"<hkern u1='a' u2='b'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<hkern fill='red'/>", SVG_ERR_MISSING_ATTRIBUTE},  // no k outweighs the earlier failure
        {"<hkern k='1e2'/>", SVG_ERR_INVALID_VALUE},
        {"<hkern k='1' fill='red'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<vkern k='1' U1='a'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face Panose-1='1'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face ascent='10px'/>", SVG_ERR_INVALID_VALUE},
        {"<font-face slope='+1'/>", SVG_ERR_INVALID_VALUE},
        {"<font-face font-weight='heavy'/>", SVG_ERR_INVALID_VALUE},
        {"<font-face font-size='1qq'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face class='c'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face xml:lang='en'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face stemv='1' STEMV='2'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"<font-face-src class='c'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face-uri name='n'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face-uri xlink:other='n'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<definition-src xmlns:foo='n'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face-uri xlink:type='extended'/>", SVG_ERR_INVALID_VALUE},
        {"<font-face-format name='svg'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<font-face-name string='A'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
    };
    for (const auto& c : cases) {
        DocumentRead read(std::string("<svg>") + c.element + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.element;
    }
    // Kept apart from the table because the wrapper there sets no version, and this refusal is
    // about xml:base under 1.0.
    DocumentRead old("<svg version='1.0'><font-face-name xml:base='b)'/></svg>");
    EXPECT_EQ(old.result, SVG_ERR_UNKNOWN_ATTRIBUTE);
}

// Each runtime allocation of the reader fails in turn: out of memory, and
// the record holds nothing it does not own.
TEST(FontFaceReaders, FailedAllocationsLeakNothing) {
    // The attributes are chosen to make each reader store strings, lists, references or style
    // text, so that there are allocations to fail.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> attributes;
    } elements[] = {
        {"font-face", {{"font-family", "A"}, {"panose-1", "1 2"}, {"unicode-range", "U+0"}, {"bbox", "b"}}},
        {"hkern", {{"k", "1"}, {"u1", "a"}, {"g2", "b"}}},
        {"font-face-uri", {{"xlink:href", "#f"}, {"xlink:title", "t"}, {"xmlns:xlink", "x"}}},
        {"glyph", {{"d", "M0 0 L1 1"}, {"unicode", "u"}, {"glyph-name", "a b"}, {"fill", "url(#g)"}}},
        {"textPath", {{"xlink:href", "#p"}, {"systemLanguage", "en"}, {"style", "fill:red"}}},
        {"glyphRef", {{"glyphRef", "g"}, {"format", "f"}, {"font-family", "A"}}},
        {"region", {{"style", "fill:red"}, {"class", "c"}}},
        {"div", {{"systemLanguage", "en"}, {"font-family", "F"}}},
    };
    // Each element is read once with no attributes before its sweep, so anything set up only on
    // first use is already there when failures are counted.
    for (const auto& e : elements) {
        { ElementRead warmUp(e.name, {}); }
        SCOPED_TRACE(e.name);
        // n picks the allocation that fails, and the default version is passed only to reach that
        // argument. The temporary ElementRead is destroyed before the lambda returns, so its
        // memory has been released by the time the sweep sees the result.
        SweepAllocationFailures([&](long n) { return ElementRead(e.name, e.attributes, SVG_DEFAULT_VERSION, n).result; });
    }
}

}  // namespace
