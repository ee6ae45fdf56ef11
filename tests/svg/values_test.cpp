/*
 * Runs the SVG attribute value parsers over tables of texts, from plain number prefixes and lists
 * up to lengths, angles, colours, paints and dash arrays. A row pairs a text with the expected
 * return code, 1 for success or a named error, and with what the output must hold afterwards. Many
 * outputs start from marker values, so a failing row also shows which fields the parser wrote
 * before it gave up. Strings and arrays that come back are released by the test with RuntimeFree.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cfloat>
#include <string>
#include <vector>

#include "filter/kivosvg.h"
#include "platform/runtime_heap.h"
#include "support/comma_locale.h"
#include "svg/values.h"

namespace {

TEST(DecimalPrefix, ReadsTheLongestDecimalPrefix) {
    // A number ends at the last character that still completes it: "1e+" gives 1 because an
    // exponent without digits is left out, and "0x10" gives 0 because the prefix stops at the x.
    // Overflow is held at DBL_MAX with the sign kept, and 0.0001e400 overflows too, being 1e396.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},   {"  -2.5e1x", -25}, {"+3", 3},      {".5", 0.5},     {"5.", 5},
        {"1e", 1},      {"1e+", 1},         {"2E2", 200},   {"inf", 0},      {"nan", 0},
        {"0x10", 0},    {"abc", 0},         {"", 0},        {"-", 0},        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX}, {"1e-999", 0}, {"0.0001e400", DBL_MAX}, {"12px", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(SvgDecimalPrefix(c.text), c.value) << c.text;
}

// Numbers of a list as SVG writes them: each ends where the next can begin.
TEST(NumberLists, NumbersEndWhereTheNextCanBegin) {
    struct Case {
        // In "1.5.5,.5" the second point cannot belong to 1.5, so it opens .5, and in "1e5-3" the
        // minus opens -3. A leading plus is refused here, although SvgDecimalPrefix reads "+3".
        const char* text;
        int result;
        std::vector<double> numbers;  // read up to the answer
    } cases[] = {
        {"30-30 70-30", 1, {30, -30, 70, -30}},
        {"1.5.5,.5", 1, {1.5, 0.5, 0.5}},
        {"1e-14,2E2 8.0e1-1e1", 1, {1e-14, 200, 80, -10}},
        {"1e5-3 5.-6", 1, {1e5, -3, 5, -6}},
        {" \t1\n,2 ", 1, {1, 2}},
        {"", 1, {}},
        {"1 2x", SVG_ERR_INVALID_VALUE, {1, 2}},
        {"1 +2", SVG_ERR_INVALID_VALUE, {1}},
        {"1e 2", SVG_ERR_INVALID_VALUE, {1}},
        {"- 2", SVG_ERR_INVALID_VALUE, {}},
        {".", SVG_ERR_INVALID_VALUE, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> numbers;
        const int result = SvgForEachListNumber(c.text, [&](const char* b, const char* e) {
            numbers.push_back(SvgDecimalPrefix(b, e));
            return 1;
        });
        EXPECT_EQ(result, c.result) << c.text;
        // Numbers are handed over before the rest is checked: "1 2x" fails, yet 1 and 2 have
        // already arrived, so a caller cannot take delivery as proof of a good list.
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
}

TEST(DecimalPrefix, IgnoresTheLocale) {
    ASSERT_TRUE(SetCommaLocale()) << "no German locale, installed or compiled";
    char printed[16];
    std::snprintf(printed, sizeof printed, "%g", 1.5);
    EXPECT_STREQ(printed, "1,5");  // the locale is in force
    // A reader that followed the locale would stop at the point and give 1.
    EXPECT_EQ(SvgDecimalPrefix("1.5"), 1.5);
    SvgLength length{};
    EXPECT_EQ(SvgParseLength("2.25px", &length), 1);
    // The locale belongs to the whole process, so it goes back before later tests run. The stored
    // value can be compared afterwards, as it no longer depends on it.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(length.value, 2.25);
}

TEST(ValueParsers, Lengths) {
    struct Case {
        const char* text;
        int result, unit;
        double value;
        int percent;
    } cases[] = {
        {"5", 1, SVG_UNIT_NUMBER, 5, 0},   {"5PX", 1, SVG_UNIT_PX, 5, 0},   {"50%", 1, SVG_UNIT_NUMBER, 50, 1},
        {"5px  ", 1, SVG_UNIT_PX, 5, 0},   {"1e2px", 1, SVG_UNIT_PX, 100, 0}, {"px", 1, SVG_UNIT_PX, 0, 0},
        {" 2.5mm", 1, SVG_UNIT_MM, 2.5, 0}, {"3In", 1, SVG_UNIT_IN, 3, 0},   {"1pc", 1, SVG_UNIT_PC, 1, 0},
        {"5 px", SVG_ERR_UNKNOWN_ATTRIBUTE, 99, 7, 0}, {"5zz", SVG_ERR_UNKNOWN_ATTRIBUTE, 99, 7, 0},
    };
    for (const Case& c : cases) {
        // The markers 99 and 7 survive in the failing rows, so an unknown unit leaves the record
        // as it was. Blanks may surround a length but not split it: "5px  " passes and "5 px"
        // fails. A percentage keeps 50 rather than 0.5, and only its flag tells it from a plain
        // number.
        SvgLength length{99, 7, 0, 0};
        EXPECT_EQ(SvgParseLength(c.text, &length), c.result) << c.text;
        EXPECT_EQ(length.unit, c.unit) << c.text;
        EXPECT_EQ(length.value, c.value) << c.text;
        EXPECT_EQ(length.percent, c.percent) << c.text;
    }
    SvgLength length{};
    EXPECT_EQ(SvgParseLength(nullptr, &length), FLT_ERR_BAD_ARGUMENT);
}

TEST(ValueParsers, NumbersWithPercent) {
    struct Case {
        const char* text;
        int result;
        double value;
        int percent;
    } cases[] = {
        {"2px", SVG_ERR_INVALID_VALUE, -1, 0}, {"2cm", 1, 2, 0},  {"1e3", 1, 1000, 0},
        {"-1", SVG_ERR_INVALID_VALUE, -1, 0},  {"50%", 1, 50, 1}, {"", SVG_ERR_INVALID_VALUE, -1, 0},
        {"5 ", SVG_ERR_INVALID_VALUE, -1, 0},  {"5%%", SVG_ERR_INVALID_VALUE, -1, 1},
    };
    for (const Case& c : cases) {
        // The two fields are not written together: "5%%" sets percent before the second sign is
        // refused, while value keeps its -1.
        SvgNumber n{-1, 0};
        EXPECT_EQ(SvgParseNumberPercent(c.text, &n), c.result) << c.text;
        EXPECT_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(n.percent, c.percent) << c.text;
    }
    // SvgCheckNumber is stricter than the prefix reader: a minus, digits and one point are
    // allowed, with blanks around them, but no plus and no exponent, and at least one digit must
    // be there.
    const char* plain[] = {"-.5", "  3 ", "7."};
    for (const char* t : plain) EXPECT_EQ(SvgCheckNumber(t), 1) << t;
    const char* notPlain[] = {"+1", "1e2", "1 2", ".", "", "--1"};
    for (const char* t : notPlain) EXPECT_EQ(SvgCheckNumber(t), SVG_ERR_INVALID_VALUE) << t;
}

TEST(ValueParsers, KeywordsUrlsStringsAngles) {
    static const char* const kFillRule[] = {"nonzero", "evenodd"};
    int index = -1;
    // The index is the position in the table, found whatever the case and the blanks around the
    // word. "odd" below shows that part of a keyword does not match.
    EXPECT_EQ(SvgParseKeyword(" EvenOdd ", kFillRule, 2, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(SvgParseKeyword("", kFillRule, 2, &index), SVG_ERR_INVALID_VALUE);
    EXPECT_EQ(SvgParseKeyword("odd", kFillRule, 2, &index), SVG_ERR_INVALID_VALUE);
    EXPECT_EQ(SvgParseKeyword("x", nullptr, 2, &index), FLT_ERR_BAD_ARGUMENT);

    char* target = nullptr;
    EXPECT_EQ(SvgParseUrlRef(" abc )", &target), 1);
    EXPECT_STREQ(target, "abc");
    EXPECT_EQ(SvgParseUrlRef("abc", &target), SVG_ERR_INVALID_VALUE);
    EXPECT_EQ(SvgParseUrlRef(")", &target), SVG_ERR_INVALID_VALUE);
    // Both failures keep the earlier string, so target still points at something that can be read
    // and released.
    EXPECT_STREQ(target, "abc");
    EXPECT_EQ(SvgSetHref("#id", &target, 1), 1);
    EXPECT_STREQ(target, "id");
    EXPECT_EQ(SvgSetString("  t  ", &target, 1), 1);
    EXPECT_STREQ(target, "t");
    EXPECT_EQ(SvgSetString("   ", &target, 1), SVG_ERR_INVALID_VALUE);
    EXPECT_STREQ(target, "t");
    // Empty text counts as success here but changes nothing, whereas SvgSetString refuses a blank
    // text.
    EXPECT_EQ(SvgSetNonEmptyString("", &target), 1);
    EXPECT_STREQ(target, "t");
    RuntimeFree(target);

    struct AngleCase {
        const char* text;
        int result;
        double value;
        int unit;
    } angles[] = {{"30", 1, 30, 0},  {"1.5rad", 1, 1.5, 2}, {"90 grad", 1, 90, 1}, {"-45DEG", 1, -45, 0},
                  {"deg", SVG_ERR_INVALID_VALUE, 0, 9}, {"3turn", SVG_ERR_INVALID_VALUE, 0, 9}};
    for (const AngleCase& c : angles) {
        // Unit 9 is a marker that both failing rows keep, and for "3turn" the 3 is not stored
        // either. Degrees are unit 0 with or without the suffix, and a blank before the suffix is
        // allowed, unlike in a length.
        SvgAngle angle{0, 9};
        EXPECT_EQ(SvgParseAngle(c.text, &angle), c.result) << c.text;
        EXPECT_EQ(angle.value, c.value) << c.text;
        EXPECT_EQ(angle.unit, c.unit) << c.text;
    }
}

TEST(ValueParsers, Colours) {
    struct Case {
        const char* text;
        int kind;
        const char* stored;
    } cases[] = {
        {"#f00", SVG_COLOR_HEX, "#f00"},
        {"rgb(10%, 20, 30)", SVG_COLOR_RGB, nullptr},
        {"rgb(1,2,3,4)", SVG_COLOR_KEYWORD, "rgb(1,2,3,4)"},
        {"rgb(1 ,2,3)", SVG_COLOR_KEYWORD, "rgb(1 ,2,3)"},
        {"tomato", SVG_COLOR_KEYWORD, "tomato"},
    };
    for (const Case& c : cases) {
        // A text that is neither a hex colour nor a well-formed rgb() still succeeds and is kept
        // word for word as a keyword. In "rgb(1 ,2,3)" the blank before the comma is enough to
        // miss the rgb form.
        SvgColorValue color{};
        EXPECT_EQ(SvgParseColor(c.text, &color), 1) << c.text;
        EXPECT_EQ(color.kind, c.kind) << c.text;
        if (c.stored) EXPECT_STREQ(color.text, c.stored);
        else EXPECT_EQ(color.text, nullptr);
        if (c.kind == SVG_COLOR_RGB) {
            EXPECT_EQ(color.red.value, 10);
            EXPECT_EQ(color.red.percent, 1);
            EXPECT_EQ(color.green.value, 20);
            EXPECT_EQ(color.blue.value, 30);
        }
        RuntimeFree(color.text);
    }
}

TEST(ValueParsers, Paints) {
    struct Case {
        const char* text;
        int result, kind;
        const char* stored;
    } cases[] = {
        {"url(#g", SVG_ERR_INVALID_VALUE, SVG_PAINT_COLOR, nullptr},
        {"URL(#g )", 1, SVG_PAINT_REFERENCE, "g"},
        {"url(g)", 1, SVG_PAINT_COLOR, "url(g)"},
        {" NONE ", 1, SVG_PAINT_NONE, nullptr},
        {"currentcolor", 1, SVG_PAINT_CURRENT_COLOR, nullptr},
        {"#123456", 1, SVG_PAINT_COLOR, "#123456"},
        {"rgb(1,2,3)", 1, SVG_PAINT_COLOR, nullptr},
    };
    for (const Case& c : cases) {
        SvgPaint paint{};
        // The 9 stands for a kind not yet written. Even "url(#g", which fails for want of a
        // parenthesis, replaces it with SVG_PAINT_COLOR.
        paint.kind = 9;
        EXPECT_EQ(SvgParsePaint(c.text, &paint), c.result) << c.text;
        EXPECT_EQ(paint.kind, c.kind) << c.text;
        // One text field serves two kinds: the reference name without its #, or the colour as
        // written. "url(g)" has no # and therefore ends up as colour text.
        if (c.stored) EXPECT_STREQ(paint.color.text, c.stored);
        else EXPECT_EQ(paint.color.text, nullptr) << c.text;
        RuntimeFree(paint.color.text);
    }
    SvgColorValue stop{};
    stop.text = SvgCopyText("red");
    int explicitColor = 1;
    EXPECT_EQ(SvgParseCurrentColor(" CurrentColor", &stop, &explicitColor), 1);
    EXPECT_EQ(stop.text, nullptr);
    EXPECT_EQ(explicitColor, 0);
    EXPECT_EQ(SvgParseCurrentColor("red", &stop, &explicitColor), SVG_ERR_INVALID_VALUE);
}

TEST(ValueParsers, Lists) {
    SvgLength* coords = nullptr;
    int count = 0;
    EXPECT_EQ(SvgParseCoordinateList("1, 2 3", &coords, &count, 0), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(coords[2].value, 3);
    EXPECT_EQ(SvgParseCoordinateList("1 2q 3", &coords, &count, 0), SVG_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(count, 2);  // the failing item counts, zero-filled
    EXPECT_EQ(coords[1].value, 0);
    RuntimeFree(coords);
    // The last parse below receives coords again and must not be given a released array.
    coords = nullptr;

    struct DashCase {
        const char* text;
        int result, count;
    } dashes[] = {{"1,,2", SVG_ERR_INVALID_VALUE, 0}, {",1", SVG_ERR_INVALID_VALUE, 0}, {"1,2,", 1, 2},
                  {"5 5 10", 1, 3}, {"", 1, 0}, {"1 2zz 3", SVG_ERR_UNKNOWN_ATTRIBUTE, 1}};
    for (const DashCase& c : dashes) {
        // A stray comma leaves a count of 0 even when a good item came first, as in "1,,2", but
        // one trailing comma is accepted. A bad unit keeps the items before it and, unlike in a
        // coordinate list, is not counted itself: "1 2zz 3" gives 1.
        SvgDashArray dash{};
        EXPECT_EQ(SvgParseLengthList(c.text, &dash), c.result) << c.text;
        EXPECT_EQ(dash.count, c.count) << c.text;
        RuntimeFree(dash.items);
    }

    double* numbers = nullptr;
    EXPECT_EQ(SvgParseNumberList("1 x 3", &numbers, &count, 0), SVG_ERR_INVALID_VALUE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(SvgParseNumberList("1,-2.5 3", &numbers, &count, 0), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(numbers[1], -2.5);
    RuntimeFree(numbers);

    std::string many;
    // The text ends in a blank, which must not add one more item.
    for (int i = 0; i < 100000; ++i) many += "1 ";
    EXPECT_EQ(SvgParseCoordinateList(many.c_str(), &coords, &count, 0), 1);
    EXPECT_EQ(count, 100000);
    RuntimeFree(coords);
}

}  // namespace
