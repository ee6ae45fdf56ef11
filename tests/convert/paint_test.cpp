/*
 * Checks how fill, stroke and gradient properties become brushes and pens, along with the
 * conversion of lengths and the layers opened by svg elements. Each case is a tiny document
 * converted through Converted, after which the object's description is read back and its brush or
 * pen compared with Windows GDI values. Gradient tests go through GradientDocument, which names
 * the gradient and colours its stops between reading and converting. The length test calls its
 * function directly, without a document.
 */
#include <gtest/gtest.h>

#include "convert/converted.h"
#include "convert/paint.h"
#include "platform/runtime_heap.h"
#include "support/packed.h"
#include "svg/element_areas.h"
#include "vector/containers.h"
#include "vector/store.h"

namespace {

// Reads the first object of the document as a rectangle, so it suits only documents whose first
// object is one; a rotated rect, for instance, becomes a polygon. With no object it records a
// failure and returns an empty brush, so the caller's checks go on.
VecBrush FirstBrush(Converted& c) {
    auto objects = c.objects();
    if (objects.empty()) {
        ADD_FAILURE() << "no object";
        return {};
    }
    return c.data<VecRectDesc>(objects[0]).brush;
}

// COLORREF stores red in the lowest byte, so #FF8000 becomes 0x000080FF. Of nine hex digits the
// last six count: 456789 gives red 45, green 67, blue 89, hence 0x00896745. Twenty digits come out
// as white. Keywords match whatever their case.
TEST(ConvertPaint, FillColoursInEveryForm) {
    struct Case {
        const char* fill;
        COLORREF color;
    } cases[] = {{"#f00", 0x000000FF},           {"#FF8000", 0x000080FF},      {"rgb(100%,0%,0%)", 0x000000FF},
                 {"rgb(50%,128,0)", 0x0000467F}, {"DarkSeaGreen", 0x008FBC8F}, {"#123456789", 0x00896745},
                 {"#12345678901234567890", 0x00FFFFFF}};
    for (const Case& k : cases) {
        Converted c(Svg(std::string("<rect width='5' height='5' fill='") + k.fill + "'/>"));
        ASSERT_EQ(Copy(c.result), 1) << k.fill;
        const VecBrush brush = FirstBrush(c);
        EXPECT_EQ(Copy(brush.gdi.lbColor), k.color) << k.fill;
        // Style 0 is BS_SOLID.
        EXPECT_EQ(Copy(brush.gdi.lbStyle), 0u) << k.fill;
    }
}

// A keyword the conversion does not resolve and a reference to a missing id both end like "none",
// in style 1 (BS_NULL), and do not fall back to SVG's initial black.
TEST(ConvertPaint, NothingToPaintGivesTheNullBrush) {
    for (const char* fill : {"none", "grey", "url(#missing)"}) {
        Converted c(Svg(std::string("<rect width='5' height='5' fill='") + fill + "'/>"));
        ASSERT_EQ(Copy(c.result), 1) << fill;
        EXPECT_EQ(Copy(FirstBrush(c).gdi.lbStyle), 1u) << fill;
    }
}

// The document defines no patterns: the id in the reference alone selects the hatch. Style 2 is
// BS_HATCHED, with hatch 4 for HS_CROSS and 0 for HS_HORIZONTAL.
TEST(ConvertPaint, HatchPatternIdsAndFillRules) {
    Converted c(Svg("<rect width='5' height='5' fill='url(#brushCross)'/>"
                    "<rect width='5' height='5' fill='url(#brushHorz1)'/>"
                    "<polygon points='0,0 5,0 5,5' fill-rule='evenodd'/><polygon points='0,0 5,0 5,5'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    auto objects = c.objects();
    ASSERT_EQ(Copy(objects.size()), 4u);
    auto cross = c.data<VecRectDesc>(objects[0]).brush.gdi;
    EXPECT_EQ(Copy(cross.lbStyle), 2u);
    EXPECT_EQ(Copy(cross.lbHatch), 4u);
    auto horizontal = c.data<VecRectDesc>(objects[1]).brush.gdi;
    EXPECT_EQ(Copy(horizontal.lbStyle), 2u);
    EXPECT_EQ(Copy(horizontal.lbHatch), 0u);
    // Fill mode 1 is ALTERNATE, for evenodd; 2 is WINDING, which also serves when no rule is
    // given, as nonzero is SVG's default.
    EXPECT_EQ(Copy(c.data<VecPolygonDesc>(objects[2]).fillMode), 1);
    EXPECT_EQ(Copy(c.data<VecPolygonDesc>(objects[3]).fillMode), 2);
}

// Widths lose their fraction, so 7.9 gives 7, but a thin stroke of 0.4 is raised to 1. A width of
// exactly 0 gives the null pen instead.
TEST(ConvertPaint, PensFromStrokeProperties) {
    // SVG's defaults are butt caps (flat, 0x200) and miter joins (0x2000).
    struct Case {
        const char* stroke;
        // The style adds up GDI bits: a line style from 0 to 5, where 5 is PS_NULL, plus the cap
        // and the join, round being 0 for both. The dash list '5 3 2 3' with default cap and join
        // gives 0x2000 + 0x200 + 3 = 0x2203.
        int style, width;
    } cases[] = {
        {"stroke='none'", 5, 1},
        {"stroke='black' stroke-width='0.4'", 0x2200, 1},
        {"stroke='black' stroke-width='0'", 5, 0},
        {"stroke='black' stroke-opacity='0.25'", 5, 1},
        {"stroke='black' stroke-width='7.9'", 0x2200, 7},
        {"stroke='url(#g)'", 5, 1},
        // caps and joins, by keyword
        {"stroke='black' stroke-linecap='round'", 0x2000, 1},
        {"stroke='black' stroke-linecap='square'", 0x2100, 1},
        {"stroke='black' stroke-linejoin='round'", 0x200, 1},
        {"stroke='black' stroke-linejoin='bevel'", 0x1200, 1},
        {"stroke='black' stroke-linecap='round' stroke-linejoin='round'", 0, 1},
        // dash lists: two values dotted when the dash is at most 2, else dashed
        {"stroke='black' stroke-dasharray='5,5'", 0x2201, 1},
        {"stroke='black' stroke-dasharray='6,4'", 0x2201, 1},
        {"stroke='black' stroke-dasharray='10,10'", 0x2201, 1},
        {"stroke='black' stroke-dasharray='2,2'", 0x2202, 1},
        {"stroke='black' stroke-dasharray='1 3'", 0x2202, 1},
        {"stroke='black' stroke-dasharray='5 3 2 3'", 0x2203, 1},
        {"stroke='black' stroke-dasharray='5 3 2 3 2 3'", 0x2204, 1},
        {"stroke='black' stroke-dasharray='4'", 0x2201, 1},
        {"stroke='black' stroke-dasharray='4 2 1'", 0x2201, 1},
        {"stroke='black' stroke-dasharray='0,0'", 0x2200, 1},
        {"stroke='black' stroke-dasharray='none'", 0x2200, 1},
        {"stroke='black' stroke-dasharray='5,5' stroke-linecap='round'", 0x2001, 1},
    };
    for (const Case& k : cases) {
        Converted c(Svg(std::string("<line x2='5' y2='5' ") + k.stroke + "/>"));
        ASSERT_EQ(Copy(c.result), 1) << k.stroke;
        auto objects = c.objects();
        // A line whose pen is null still gets its object.
        ASSERT_EQ(Copy(objects.size()), 1u) << k.stroke;
        const VecPen pen = c.data<VecLineDesc>(objects[0]).pen;
        EXPECT_EQ(Copy(pen.style), k.style) << k.stroke;
        EXPECT_EQ(Copy(pen.width), k.width) << k.stroke;
    }
}

// Gives a stop record an explicit colour, telling hex from keyword by the leading '#'. It has to
// return void for the fatal assertion to compile, and that assertion leaves only this helper, not
// the test that called it.
void SetStop(Converted& c, int index, const char* color) {
    SvgPropertyBlock* block = nullptr;
    SvgPropertyBlockOf(c.context, index, &block);
    ASSERT_NE(block, nullptr);
    block->stopColorExplicit = 1;
    block->stopColor.kind = color[0] == '#' ? SVG_COLOR_HEX : SVG_COLOR_KEYWORD;
    // The block gets a copy of its own, since color may be a literal that must not be released.
    SvgReplaceText(&block->stopColor.text, SvgCopyText(color));
}

// The records are named and coloured by hand, so the test sees the
// conversion alone.
struct GradientDocument : Converted {
    // The base class only reads; the conversion waits until the records are prepared, because the
    // paint reference is resolved while converting. A gradient passed in must therefore carry no
    // id or stop colours of its own.
    explicit GradientDocument(const std::string& gradient, const std::string& paint = "fill='url(#g)'")
        : Converted(Svg("<defs>" + gradient + "</defs><rect width='5' height='5' " + paint + "/>"), nullptr,
                    false) {
        for (int i = 0; i < context->recordCount; ++i) {
            const int type = context->records[i].type;
            if (type == SVG_ELEMENT_LINEAR_GRADIENT || type == SVG_ELEMENT_RADIAL_GRADIENT) {
                // Only the first gradient becomes "g".
                if (!named) RegisterId(i, "g");
                named = true;
            }
            // The first stop is red and every later one blue, which fixes the expected colours of
            // all gradient tests.
            if (type == SVG_ELEMENT_STOP) SetStop(*this, i, stops++ == 0 ? "red" : "#0000ff");
        }
        Convert();
    }
    // Though declared below the constructor, both members are initialised before its body runs.
    bool named = false;
    int stops = 0;
};

TEST(ConvertPaint, GradientReferencesGiveTwoColourBrushes) {
    GradientDocument linear("<linearGradient><stop offset='0'/><stop offset='0'/></linearGradient>");
    ASSERT_EQ(Copy(linear.result), 1);
    VecBrush brush = FirstBrush(linear);
    EXPECT_EQ(Copy(brush.kind), VEC_BRUSH_GRADIENT);
    // Red and blue in COLORREF order, the first stop giving colorA and the second colorB.
    EXPECT_EQ(Copy(brush.gradient.colorA), 0x000000FFu);
    EXPECT_EQ(Copy(brush.gradient.colorB), 0x00FF0000u);
    EXPECT_EQ(Copy(brush.gradient.steps), 255);
    EXPECT_EQ(Copy(brush.gradient.gradientType), 0);

    GradientDocument radial("<radialGradient><stop offset='0'/><stop offset='0'/></radialGradient>");
    ASSERT_EQ(Copy(radial.result), 1);
    EXPECT_EQ(Copy(FirstBrush(radial).gradient.gradientType), 30);

    // A single stop paints its colour solid, the stroke too; no stop paints nothing.
    GradientDocument single("<linearGradient><stop offset='0'/></linearGradient>", "fill='url(#g)' stroke='url(#g)'");
    ASSERT_EQ(Copy(single.result), 1);
    brush = FirstBrush(single);
    EXPECT_EQ(Copy(brush.kind), VEC_BRUSH_GDI);
    EXPECT_EQ(Copy(brush.gdi.lbStyle), 0u);
    EXPECT_EQ(Copy(brush.gdi.lbColor), 0x000000FFu);
    const VecPen pen = single.data<VecRectDesc>(single.objects()[0]).pen;
    // The mask drops the cap and join bits, leaving style 0, PS_SOLID.
    EXPECT_EQ(Copy(pen.style & PS_STYLE_MASK), 0);
    EXPECT_EQ(Copy(pen.color), 0x000000FFu);
    GradientDocument none("<linearGradient/>");
    ASSERT_EQ(Copy(none.result), 1);
    brush = FirstBrush(none);
    EXPECT_EQ(Copy(brush.kind), VEC_BRUSH_GDI);
    EXPECT_EQ(Copy(brush.gdi.lbStyle), 1u);

    // The layout follows the vector through the element's own matrix: a turn
    // of 90 degrees, clockwise on the page, makes a horizontal vector run down.
    GradientDocument turned("<linearGradient><stop offset='0'/><stop offset='0'/></linearGradient>",
                            "fill='url(#g)' transform='rotate(90)'");
    ASSERT_EQ(Copy(turned.result), 1);
    // The rotated rect arrives as a polygon, so its data must be read with the polygon
    // description.
    const VecPolygonDesc polygon = turned.data<VecPolygonDesc>(turned.objects()[0]);
    EXPECT_EQ(Copy(polygon.brush.gradient.gradientType), VEC_GRADIENT_STRIPS_Y);

    // A pen can't carry two colours: this stroke ends as the null pen, unlike the single stop
    // above, which paints solid.
    GradientDocument stroke("<linearGradient><stop offset='0'/><stop offset='0'/></linearGradient>", "fill='none' stroke='url(#g)'");
    ASSERT_EQ(Copy(stroke.result), 1);
    EXPECT_EQ(Copy(stroke.data<VecRectDesc>(stroke.objects()[0]).pen.style), 5);
}

// Absolute units count 96 pixels to the inch: 12pt is 12 / 72 * 96 = 16 and 1cm is 96 / 2.54. The
// font size passed in is 10, so 2em is 20, and an ex counts as half an em.
TEST(ConvertPaint, LengthsToPixelsOnceOnly) {
    struct Case {
        int unit;
        double value, pixels;
    } cases[] = {{SVG_UNIT_IN, 2, 192}, {SVG_UNIT_PT, 12, 16}, {SVG_UNIT_CM, 1, 37.79527559055118},
                 {SVG_UNIT_MM, 10, 37.79527559055118}, {SVG_UNIT_PC, 1, 16}, {SVG_UNIT_EM, 2, 20},
                 {SVG_UNIT_EX, 2, 10}, {SVG_UNIT_PX, 3, 3}, {SVG_UNIT_NUMBER, 4, 4}};
    for (const Case& k : cases) {
        SvgLength length{k.unit, k.value, 0, 0};
        SvgConvertLengthToPixels(&length, 1, 0, 10, 0, 0);
        EXPECT_NEAR(length.value, k.pixels, 1e-9) << k.unit;
        // Converting the same length again must change nothing; 2in, already 192, would otherwise
        // grow to 18432.
        SvgConvertLengthToPixels(&length, 1, 0, 10, 0, 0);
        EXPECT_NEAR(length.value, k.pixels, 1e-9) << k.unit;
    }
    SvgLength percent{SVG_UNIT_PX, 50, 1, 0};
    SvgConvertLengthToPixels(&percent, 0, 1, 0, 200, 100);
    // Half of the 200 passed in, not of the 100 after it.
    EXPECT_EQ(Copy(percent.value), 100);
    // Set up afresh, as the call before has overwritten the value. With no reference size the
    // percentage becomes 0 and does not stay at 50.
    percent = {SVG_UNIT_PX, 50, 1, 0};
    SvgConvertLengthToPixels(&percent, 0, 0, 0, 0, 0);
    EXPECT_EQ(Copy(percent.value), 0);
}

// The layer opened last stays active after the conversion, so the active one here belongs to the
// inner svg, while layer 0 keeps its own name.
TEST(ConvertPaint, EachSvgElementOpensItsOwnLayer) {
    Converted c(Svg("<rect width='1' height='1'/><svg><rect width='2' height='2'/></svg>"));
    ASSERT_EQ(Copy(c.result), 1);
    VecContainerHandle active{};
    ASSERT_EQ(Copy(VecLayerGetActive(&c.doc, &active)), 1);
    VecContainer* layer = VecLayerAt(&c.doc, active.index);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->name, "00");
    EXPECT_STREQ(VecLayerAt(&c.doc, 0)->name, "0");
}

}  // namespace
