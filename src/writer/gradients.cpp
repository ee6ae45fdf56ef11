#include "writer/gradients.h"

#include <algorithm>
#include <iterator>

#include "writer/emitter.h"
#include "writer/xml_writer.h"

namespace {

constexpr char kIdPrefix[] = "gradient";

// How a layout is written, in fractions of the painted object's bounds (the
// gradient units SVG takes by default), y downwards as on the page. Linear
// forms run from (x1, y1) to (x2, y2); radial ones from the centre (cx, cy)
// out to r. Strips, diagonals and cones run from the side or corner where
// colour a lies; tubes and doubles stop halfway and mirror back; corners,
// nested rectangles and ellipses close in on their centre. The readers take
// a linear gradient by the direction of its vector and a radial one as
// nested ellipses with the first stop at the centre, so the strips and those
// ellipses come back as the same brush.
struct Layout {
    int32_t type;
    bool radial;
    double at[4];        // x1, y1, x2, y2, or cx, cy, r
    bool reflect;        // the bands mirror back past the end of the vector
    bool secondAtStart;  // the first stop takes colour b
};

constexpr Layout kLayouts[] = {
    {VEC_GRADIENT_STRIPS_X, false, {0, 0, 1, 0}, false, false},
    {VEC_GRADIENT_STRIPS_X_REVERSED, false, {1, 0, 0, 0}, false, false},
    {VEC_GRADIENT_STRIPS_Y, false, {0, 0, 0, 1}, false, false},
    {VEC_GRADIENT_STRIPS_Y_REVERSED, false, {0, 1, 0, 0}, false, false},
    {VEC_GRADIENT_DIAGONAL, false, {0, 0, 1, 1}, false, false},
    {VEC_GRADIENT_DIAGONAL_RIGHT_REVERSED, false, {0, 1, 1, 0}, false, false},
    {VEC_GRADIENT_DIAGONAL_RIGHT, false, {1, 0, 0, 1}, false, false},
    {VEC_GRADIENT_DIAGONAL_REVERSED, false, {1, 1, 0, 0}, false, false},
    {VEC_GRADIENT_TUBE_X, false, {0, 0, 0.5, 0}, true, false},
    {VEC_GRADIENT_TUBE_X_REVERSED, false, {0.5, 0, 0, 0}, true, false},
    {VEC_GRADIENT_TUBE_Y, false, {0, 0, 0, 0.5}, true, false},
    {VEC_GRADIENT_TUBE_Y_REVERSED, false, {0, 0.5, 0, 0}, true, false},
    {VEC_GRADIENT_DOUBLE, false, {0, 0, 0.5, 0.5}, true, false},
    {VEC_GRADIENT_DOUBLE_REVERSED, false, {0.5, 0.5, 0, 0}, true, false},
    {VEC_GRADIENT_DOUBLE_RIGHT, false, {1, 0, 0.5, 0.5}, true, false},
    {VEC_GRADIENT_DOUBLE_RIGHT_REVERSED, false, {0.5, 0.5, 1, 0}, true, false},
    {VEC_GRADIENT_CORNER_TOP_LEFT, true, {0, 0, 1}, false, true},
    {VEC_GRADIENT_CORNER_BOTTOM_LEFT, true, {0, 1, 1}, false, true},
    {VEC_GRADIENT_CORNER_TOP_RIGHT, true, {1, 0, 1}, false, true},
    {VEC_GRADIENT_CORNER_BOTTOM_RIGHT, true, {1, 1, 1}, false, true},
    {VEC_GRADIENT_CORNER_TOP_LEFT_REVERSED, true, {0, 0, 1}, false, false},
    {VEC_GRADIENT_CORNER_BOTTOM_LEFT_REVERSED, true, {0, 1, 1}, false, false},
    {VEC_GRADIENT_CORNER_TOP_RIGHT_REVERSED, true, {1, 0, 1}, false, false},
    {VEC_GRADIENT_CORNER_BOTTOM_RIGHT_REVERSED, true, {1, 1, 1}, false, false},
    {VEC_GRADIENT_RECTS, true, {0.5, 0.5, 0.5}, false, true},
    {VEC_GRADIENT_RECTS_REVERSED, true, {0.5, 0.5, 0.5}, false, false},
    {VEC_GRADIENT_ELLIPSES, true, {0.5, 0.5, 0.5}, false, true},
    {VEC_GRADIENT_ELLIPSES_REVERSED, true, {0.5, 0.5, 0.5}, false, false},
    // SVG has no cones: a runs to the opposite side, as half of each cone does.
    {VEC_GRADIENT_CONE_LEFT, false, {0, 0, 1, 0}, false, false},
    {VEC_GRADIENT_CONE_RIGHT, false, {1, 0, 0, 0}, false, false},
    {VEC_GRADIENT_CONE_TOP, false, {0, 0, 0, 1}, false, false},
    {VEC_GRADIENT_CONE_BOTTOM, false, {0, 1, 0, 0}, false, false},
    {VEC_GRADIENT_CONE_TOP_LEFT, false, {0, 0, 1, 1}, false, false},
    {VEC_GRADIENT_CONE_BOTTOM_LEFT, false, {0, 1, 1, 0}, false, false},
    {VEC_GRADIENT_CONE_TOP_RIGHT, false, {1, 0, 0, 1}, false, false},
    {VEC_GRADIENT_CONE_BOTTOM_RIGHT, false, {1, 1, 0, 0}, false, false},
};

const Layout* LayoutOf(int32_t type) {
    const auto found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                    [type](const Layout& l) { return l.type == type; });
    return found == std::end(kLayouts) ? nullptr : found;
}

constexpr const char* kLinearNames[] = {"x1", "y1", "x2", "y2"};
constexpr const char* kRadialNames[] = {"cx", "cy", "r"};

void Stop(XmlWriter* w, double offset, COLORREF colour) {
    XmlBeginEmptyElement(w, "stop", 0);
    XmlWriteAttributeName(w, "offset");
    XmlWriteQuotedReal(w, offset);
    XmlWriteAttributeName(w, "stop-color");
    XmlWriteColor(w, colour);
    XmlCloseEmptyElement(w);
}

void WriteGradient(XmlWriter* w, const SvgGradientDefs::Entry& entry) {
    const Layout& l = *LayoutOf(entry.brush.gradientType);
    const char* element = l.radial ? "radialGradient" : "linearGradient";
    XmlBeginElement(w, element, 0);
    XmlWriteAttributeName(w, "id");
    XmlWriteQuotedString(w, entry.id.c_str());
    const auto names = l.radial ? std::begin(kRadialNames) : std::begin(kLinearNames);
    const int count = l.radial ? std::size(kRadialNames) : std::size(kLinearNames);
    for (int i = 0; i < count; ++i) {
        XmlWriteAttributeName(w, names[i]);
        XmlWriteQuotedReal(w, l.at[i]);
    }
    if (l.reflect) {
        XmlWriteAttributeName(w, "spreadMethod");
        XmlWriteQuotedString(w, "reflect");
    }
    XmlCloseStartTag(w);
    const COLORREF a = entry.brush.colorA, b = entry.brush.colorB;
    Stop(w, 0, l.secondAtStart ? b : a);
    Stop(w, 1, l.secondAtStart ? a : b);
    XmlEndElement(w, element);
}

}  // namespace

const char* SvgGradientId(SvgGradientDefs* defs, const VecBrushGradient& brush) {
    if (!LayoutOf(brush.gradientType)) return nullptr;
    const auto key = std::make_tuple(brush.gradientType, brush.colorA, brush.colorB);
    const auto found = defs->byKey.find(key);
    if (found != defs->byKey.end()) return defs->entries[found->second].id.c_str();
    defs->entries.push_back({brush, kIdPrefix + std::to_string(defs->entries.size() + 1)});
    defs->byKey.emplace(key, defs->entries.size() - 1);
    return defs->entries.back().id.c_str();
}

void SvgEmitGradientDefs(SvgEmitter* emitter, const SvgGradientDefs& defs) {
    if (defs.entries.empty() || emitter->definitionsAt < 0) return;
    XmlWriter text;
    if (XmlWriterConstruct(&text, 0, 0) != 1) {
        emitter->writer.buffer.ok = 0;  // the file would refer to gradients it lacks
        return;
    }
    text.indent = emitter->writer.indent;
    text.depth = emitter->definitionsDepth;
    for (const SvgGradientDefs::Entry& entry : defs.entries) WriteGradient(&text, entry);
    if (!text.buffer.ok) emitter->writer.buffer.ok = 0;
    XmlTextBufferInsert(&emitter->writer.buffer, emitter->definitionsAt, text.buffer.text, text.buffer.length);
    XmlWriterDestroy(&text);
}
