// Gradient brushes saved as SVG gradients: every layout is written as a
// gradient of its two colours, those the conversion makes read back as the
// same brush, and each distinct gradient is written once.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "convert/converted.h"
#include "writer/save_support.h"

using namespace savetest;

namespace {

constexpr COLORREF kA = 0x0000FF;  // red
constexpr COLORREF kB = 0xFF0000;  // blue

VecBrush Gradient(int32_t type, COLORREF a = kA, COLORREF b = kB) {
    VecBrush brush{};
    brush.size = sizeof brush;
    brush.kind = VEC_BRUSH_GRADIENT;
    brush.gradient = {a, b, 255, type};
    return brush;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The brush of the last rectangle a saved file reads back with.
VecBrush ReadBack(const std::string& saved) {
    Converted c(saved);
    EXPECT_EQ(c.result, 1);
    VecBrush brush{};
    for (const VecObjectHeader& h : c.objects())
        if (h.type == VEC_OBJ_RECTANGLE) brush = c.data<VecRectDesc>(h).brush;
    return brush;
}

}  // namespace

TEST_F(SaveDoc, GradientLayoutsReadBack) {
    // The layouts the conversion makes come back as they were; the radial
    // one with its centre outside reads as the one with it inside, the
    // colours the other way round, which paints the same.
    const struct {
        int32_t type;
        int32_t readType;
        bool swapped;
    } exact[] = {
        {VEC_GRADIENT_STRIPS_X, VEC_GRADIENT_STRIPS_X, false},
        {VEC_GRADIENT_STRIPS_X_REVERSED, VEC_GRADIENT_STRIPS_X_REVERSED, false},
        {VEC_GRADIENT_STRIPS_Y, VEC_GRADIENT_STRIPS_Y, false},
        {VEC_GRADIENT_STRIPS_Y_REVERSED, VEC_GRADIENT_STRIPS_Y_REVERSED, false},
        {VEC_GRADIENT_ELLIPSES_REVERSED, VEC_GRADIENT_ELLIPSES_REVERSED, false},
        {VEC_GRADIENT_ELLIPSES, VEC_GRADIENT_ELLIPSES_REVERSED, true},
    };
    for (const auto& k : exact) {
        SCOPED_TRACE(k.type);
        ASSERT_EQ(VecLayerEmpty(&doc, &layer), 1);
        auto rect = RectDesc(0, 0, 50, 50);
        rect.brush = Gradient(k.type);
        Add(VEC_OBJ_RECTANGLE, &rect);
        Extent(0, 0, 50, 50);
        const std::string out = dir / "gradient.svg";
        ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
        const VecBrush back = ReadBack(ReadFile(out));
        EXPECT_EQ(back.kind, VEC_BRUSH_GRADIENT);
        EXPECT_EQ(back.gradient.gradientType, k.readType);
        EXPECT_EQ(back.gradient.colorA, k.swapped ? kB : kA);
        EXPECT_EQ(back.gradient.colorB, k.swapped ? kA : kB);
    }
    // Every other layout is written as a gradient of its two colours; one
    // that is no layout keeps its first colour, as a plain fill.
    for (int32_t type = 0; type < VEC_GRADIENT_TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        ASSERT_EQ(VecLayerEmpty(&doc, &layer), 1);
        auto rect = RectDesc(0, 0, 50, 50);
        rect.brush = Gradient(type);
        Add(VEC_OBJ_RECTANGLE, &rect);
        Extent(0, 0, 50, 50);
        const std::string out = dir / "gradient.svg";
        ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
        const std::string saved = ReadFile(out);
        const VecBrush back = ReadBack(saved);
        const bool layout = type != 16 && type != 25 && type != 28 && type != 31;
        if (!layout) {
            EXPECT_NE(saved.find("fill=\"#FF0000\""), std::string::npos) << saved;
            continue;
        }
        EXPECT_NE(saved.find("fill=\"url(#gradient1)\""), std::string::npos) << saved;
        EXPECT_EQ(back.kind, VEC_BRUSH_GRADIENT);
        EXPECT_EQ(std::minmax(back.gradient.colorA, back.gradient.colorB), std::minmax(kA, kB));
    }
}

TEST_F(SaveDoc, EachDistinctGradientIsWrittenOnce) {
    const VecBrush brushes[] = {Gradient(VEC_GRADIENT_STRIPS_X), Gradient(VEC_GRADIENT_STRIPS_Y),
                                Gradient(VEC_GRADIENT_STRIPS_X), Gradient(VEC_GRADIENT_STRIPS_X, kB, kA),
                                Gradient(VEC_GRADIENT_ELLIPSES_REVERSED)};
    for (const VecBrush& brush : brushes) {
        auto rect = RectDesc(0, 0, 50, 50);
        rect.brush = brush;
        Add(VEC_OBJ_RECTANGLE, &rect);
    }
    Extent(0, 0, 50, 50);
    const std::string out = dir / "gradients.svg";
    ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
    const std::string saved = ReadFile(out);
    EXPECT_EQ(Count(saved, "<linearGradient "), 3u) << saved;
    EXPECT_EQ(Count(saved, "<radialGradient "), 1u) << saved;
    EXPECT_EQ(Count(saved, "url(#gradient1)"), 2u) << saved;
    // In the head's defs, after the hatch patterns.
    EXPECT_LT(saved.find("<linearGradient "), saved.find("</defs>"));
    EXPECT_GT(saved.find("<linearGradient "), saved.find("brushDiagCross"));
    EXPECT_NE(saved.find("\t\t<linearGradient id=\"gradient1\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\" >\r\n"
                         "\t\t\t<stop offset=\"0\" stop-color=\"#FF0000\" />\r\n"
                         "\t\t\t<stop offset=\"1\" stop-color=\"#0000FF\" />\r\n"),
              std::string::npos)
        << saved;
    ExpectReadable(out, &save.settings);
}
