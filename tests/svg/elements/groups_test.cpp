/*
 * Sets presentation attributes by name on a property block without any document, and checks the
 * result code, the stored form and the duplicate marks. The setter looks up the name, refuses it
 * when its mark in the seen array is already set, and otherwise parses the value into the block.
 * Marks last as long as the array, so a test that sets the same name twice needs a new Block
 * unless the repeat is the point. The last test covers the set-once helpers, which take their mark
 * as an argument.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "svg/groups.h"
#include "svg/properties.h"

namespace {

// A block with its initial values and clear marks. The block owns the texts stored in it, so it is
// freed with the fixture.
struct Block {
    SvgPropertyBlock block{};
    int seen[SVG_GROUP_COUNT] = {};
    Block() { SvgInitPropertyBlock(&block); }
    ~Block() { SvgFreePropertyBlock(&block); }
    int Set(const char* name, const char* value, double version = 1.1) {
        return SvgSetPresentationAttribute(&block, name, value, version, seen, SVG_GROUPS_ALL);
    }
};

TEST(PresentationGroups, EveryNameHasItsOwnMark) {
    Block b;
    EXPECT_EQ(b.Set("fill", "red"), 1);
    EXPECT_EQ(b.Set("fill", "blue"), SVG_ERR_DUPLICATE_ATTRIBUTE);
    // The refused second value leaves the first one in place.
    EXPECT_STREQ(b.block.fill.color.text, "red");
    EXPECT_EQ(b.Set("color-interpolation-filters", "sRGB"), 1);
    EXPECT_EQ(b.Set("alignment-baseline", "middle"), 1);
    EXPECT_EQ(b.Set("writing-mode", "tb"), 1);
    EXPECT_EQ(b.block.alignmentBaseline, 4);
    EXPECT_EQ(b.block.writingMode, 5);
}

TEST(PresentationGroups, NamesAreExactAndVersioned) {
    Block b;
    // Attribute names must match in case, unlike keyword values, where " NONE " is accepted for
    // display.
    EXPECT_EQ(b.Set("Fill", "red"), SVG_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(b.Set("color-interpolation-filters", "sRGB", 1.0), SVG_ERR_UNKNOWN_ATTRIBUTE);
    int seen = 0;
    // The font setter knows its own group alone, so even a valid name such as fill is unknown to
    // it. It takes one mark word, not the array.
    EXPECT_EQ(SvgSetFontAttribute(&b.block, "fill", "red", 1.1, &seen), SVG_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(SvgSetFontAttribute(nullptr, "font-size", "1", 1.1, &seen), FLT_ERR_BAD_ARGUMENT);
}

TEST(PresentationGroups, Values) {
    struct Case {
        const char* name;
        const char* value;
        double version;
        int result;
    } cases[] = {
        {"dominant-baseline", "use-script", 1.0, SVG_ERR_INVALID_VALUE},
        {"dominant-baseline", "use-script", 1.1, 1},
        {"dominant-baseline", "autosense-script", 1.0, 1},
        {"dominant-baseline", "autosense-script", 1.1, SVG_ERR_INVALID_VALUE},
        {"fill-opacity", "50%", 1.1, SVG_ERR_INVALID_VALUE},
        {"clip-path", "foo", 1.1, SVG_ERR_INVALID_VALUE},
        {"marker-end", "#m", 1.1, SVG_ERR_INVALID_VALUE},
        {"display", "hidden", 1.1, SVG_ERR_INVALID_VALUE},
        {"baseline-shift", "3zz", 1.1, SVG_ERR_INVALID_VALUE},
        {"stroke-miterlimit", "1e3", 1.1, SVG_ERR_INVALID_VALUE},
        {"font-size", "12zz", 1.1, SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"stroke-dasharray", "1,,2", 1.1, SVG_ERR_INVALID_VALUE},
        {"opacity", "anything", 1.1, 1},
        {"stroke-width", "2zz", 1.1, SVG_ERR_INVALID_VALUE},
    };
    for (const Case& c : cases) {
        // A new block for each case, as dominant-baseline appears four times and would otherwise
        // be refused as a duplicate from the second on.
        Block b;
        EXPECT_EQ(b.Set(c.name, c.value, c.version), c.result) << c.name << " " << c.value << " " << c.version;
    }
}

TEST(PresentationGroups, StoredForms) {
    // One block serves the whole test, which works because each name below is set once.
    Block b;
    ASSERT_EQ(b.Set("fill-opacity", "1.5"), 1);
    // Opacity is stored as given, not clamped to 1.
    EXPECT_FLOAT_EQ(b.block.fillOpacity, 1.5f);
    ASSERT_EQ(b.Set("text-anchor", "normal"), 1);
    EXPECT_EQ(b.block.textAnchor, 0);
    ASSERT_EQ(b.Set("display", " NONE "), 1);
    EXPECT_EQ(b.block.display, 16);
    ASSERT_EQ(b.Set("font-weight", "900"), 1);
    EXPECT_EQ(b.block.fontWeight, 12);
    ASSERT_EQ(b.Set("clip-path", "url(#c)"), 1);
    EXPECT_EQ(b.block.clipPath.kind, 1);
    EXPECT_STREQ(b.block.clipPath.id, "c");
    ASSERT_EQ(b.Set("marker", "url(#m)"), 1);
    EXPECT_STREQ(b.block.marker.id, "m");
    // Setting marker fills its own field and is not spread to the start, mid and end markers.
    EXPECT_EQ(b.block.markerEnd.id, nullptr);
    ASSERT_EQ(b.Set("dominant-baseline", "alphabetic"), 1);
    EXPECT_EQ(b.block.dominantBaseline, 5);
    ASSERT_EQ(b.Set("color-profile", " My Profile "), 1);
    EXPECT_EQ(b.block.colorProfile.kind, 3);
    // Spaces around the name are trimmed, those inside it are kept.
    EXPECT_STREQ(b.block.colorProfile.name, "My Profile");
    ASSERT_EQ(b.Set("stop-color", "currentColor"), 1);
    EXPECT_EQ(b.block.stopColorExplicit, 0);
    ASSERT_EQ(b.Set("stroke-dasharray", "5, 3 2"), 1);
    EXPECT_EQ(b.block.strokeDashArray.kind, 1);
    // Commas and spaces may be mixed as separators, so "5, 3 2" gives three entries.
    EXPECT_EQ(b.block.strokeDashArray.count, 3);
    // A width with a unit keeps its number.
    ASSERT_EQ(b.Set("stroke-width", "2px"), 1);
    EXPECT_DOUBLE_EQ(b.block.strokeWidth.value, 2);
    ASSERT_EQ(b.Set("baseline-shift", "-3"), 1);
    EXPECT_EQ(b.block.baselineShift.kind, 4);
    ASSERT_EQ(b.Set("font-size-adjust", "none"), 1);
    EXPECT_EQ(b.block.fontSizeAdjust.kind, 0);
}

TEST(PresentationGroups, LengthsKeepTheInheritedKind) {
    Block b;
    b.block.kerning.kind = 0;
    ASSERT_EQ(b.Set("kerning", "2px"), 1);
    // Setting a length writes the number and the unit but leaves kind as it was, here the 0 put in
    // above. Code that reads kerning has to expect a length beside either kind.
    EXPECT_EQ(b.block.kerning.kind, 0);
    EXPECT_DOUBLE_EQ(b.block.kerning.length.value, 2);
    EXPECT_EQ(b.block.kerning.length.unit, SVG_UNIT_PX);
    ASSERT_EQ(b.Set("word-spacing", "3"), 1);
    EXPECT_EQ(b.block.wordSpacing.kind, 1);
}

TEST(PresentationGroups, AnUnknownUnitIsOfferedOnAndKeepsTheMark) {
    Block b;
    const SvgLength before = b.block.fontSize;
    EXPECT_EQ(b.Set("font-size", "12zz"), SVG_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_DOUBLE_EQ(b.block.fontSize.value, before.value);
    // The mark is set before the value is parsed. The failed 12zz has used it up, so even the
    // valid 14 is refused and the old size stays.
    EXPECT_EQ(b.Set("font-size", "14"), SVG_ERR_DUPLICATE_ATTRIBUTE);
    ASSERT_EQ(b.Set("stroke-dasharray", "1 2 3zz"), SVG_ERR_UNKNOWN_ATTRIBUTE);
    // Dashes are stored as they are read: 1 and 2 are already in the array when 3zz ends the
    // parse.
    EXPECT_EQ(b.block.strokeDashArray.count, 2);
}

TEST(SetOnce, MarkZeroNeverCounts) {
    char* text = nullptr;
    int seen = 0;
    EXPECT_EQ(SvgSetStringOnce(" a ", &text, 4, &seen, 1), 1);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(SvgSetStringOnce("b", &text, 4, &seen, 1), SVG_ERR_DUPLICATE_ATTRIBUTE);
    // A mark of 0 has no bit to set or to find in seen, so repeats are accepted and the last text
    // wins. Marks 4 and 8 use separate bits of the same word.
    EXPECT_EQ(SvgSetStringOnce("c", &text, 0, &seen, 1), 1);
    EXPECT_EQ(SvgSetStringOnce("d", &text, 0, &seen, 1), 1);
    EXPECT_STREQ(text, "d");
    EXPECT_EQ(SvgSetUrlRefOnce("x)", &text, 8, &seen), 1);
    // The text is cut at the closing parenthesis, so "x)" is stored as "x".
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(SvgSetUrlRefOnce("y)", &text, 8, &seen), SVG_ERR_DUPLICATE_ATTRIBUTE);
    // The caller owns the text; replacing it with null releases it.
    SvgReplaceText(&text, nullptr);
}

}  // namespace
