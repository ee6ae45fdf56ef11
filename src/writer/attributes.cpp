/*
 * Converts GDI pens, brushes and fonts into SVG attribute structures and writes such structures as
 * XML attributes. The two halves meet in those structures: the From functions reset and fill one,
 * and the Emit functions turn it into text in the emitter's writer. A zero or null field mostly
 * means that the attribute is left out. The Emit functions write attributes and no tags, so the
 * element's start tag must still be open when they are called. Several values are chosen so that a
 * saved file reads back as the same pen or font.
 */
#include "writer/attributes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "svg/hatch_ids.h"
#include "vector/records.h"
#include "writer/emitter.h"

#include "vector/readback.h"

namespace {

// Dash and gap lengths in turn: {5, 3, 2, 3} is a dash of 5, a gap of 3, a dot of 2 and a gap of
// 3. The counts are even, as SVG repeats an odd list to make it so.
constexpr int32_t kDash[] = {5, 5};
constexpr int32_t kDot[] = {2, 2};
constexpr int32_t kDashDot[] = {5, 3, 2, 3};
constexpr int32_t kDashDotDot[] = {5, 3, 2, 3, 2, 3};

struct DashPattern {
    UINT style;
    const int32_t* entries;
    int32_t count;
};
// Each count must match the length of its array. PS_SOLID has no entry and so gets no dash list.
constexpr DashPattern kDashes[] = {
    {PS_DASH, kDash, 2},
    {PS_DOT, kDot, 2},
    {PS_DASHDOT, kDashDot, 4},
    {PS_DASHDOTDOT, kDashDotDot, 6},
};


// In these keyword tables the code is the index, and entry 0 is null for an attribute that is not
// set. The order therefore matters; the assertions tie caps and joins to their constants.
constexpr const char* kLinecaps[] = {nullptr, "butt", "round", "square"};
constexpr const char* kLinejoins[] = {nullptr, "miter", "round", "bevel"};
static_assert(std::string_view(kLinecaps[SVG_STROKE_CAP_BUTT]) == "butt" &&
              std::string_view(kLinecaps[SVG_STROKE_CAP_ROUND]) == "round" &&
              std::string_view(kLinecaps[SVG_STROKE_CAP_SQUARE]) == "square");
static_assert(std::string_view(kLinejoins[SVG_STROKE_JOIN_MITER]) == "miter" &&
              std::string_view(kLinejoins[SVG_STROKE_JOIN_ROUND]) == "round" &&
              std::string_view(kLinejoins[SVG_STROKE_JOIN_BEVEL]) == "bevel");
constexpr const char* kStretches[] = {nullptr,           "normal",         "wider",          "narrower",
                                      "ultra-condensed", "extra-condensed", "condensed",      "semi-condensed",
                                      "semi-expanded",   "expanded",        "extra-expanded", "ultra-expanded"};
constexpr const char* kFontStyles[] = {nullptr, "normal", "italic", "oblique"};
constexpr const char* kVariants[] = {nullptr, "normal", "small-caps"};
constexpr const char* kWeights[] = {nullptr, "normal", "bold", "bolder", "lighter"};
constexpr int32_t kWeightBold = 2;
static_assert(std::string_view(kWeights[kWeightBold]) == "bold");

template <size_t N>
const char* Keyword(const char* const (&table)[N], int32_t code) {
    // Zero, negative and too large codes give null, which callers take as nothing to write.
    return code > 0 && static_cast<size_t>(code) < N ? table[code] : nullptr;
}

LOGPEN PlainPen(const VecPen& pen) {
    LOGPEN out;
    VecPenToLogPen(&pen, &out);
    return out;
}

LOGBRUSH PlainBrush(const VecBrush& brush) {
    LOGBRUSH out;
    VecBrushToLogBrush(&brush, &out);
    return out;
}

void Named(XmlWriter* w, const char* name, const char* value) {
    XmlWriteAttributeName(w, name);
    XmlWriteQuotedString(w, value);
}

void NamedReal(XmlWriter* w, const char* name, double value) {
    XmlWriteAttributeName(w, name);
    XmlWriteQuotedReal(w, value);
}

void NamedInt(XmlWriter* w, const char* name, int value) {
    XmlWriteAttributeName(w, name);
    XmlWriteQuotedInt(w, value);
}

void PatternRef(XmlWriter* w, const char* id) {
    XmlTextBufferAppend(&w->buffer, "\"url(#");
    XmlWriteText(w, id);
    XmlTextBufferAppend(&w->buffer, ")\" ");
}

// One decimal place; a thin stroke that would round to 0 (and vanish) keeps
// its width.
double StrokeWidth(double width) {
    // Cuts instead of rounding: 1.27 becomes 1.2. A width of 0.04 would become 0 and is returned
    // unchanged.
    const double rounded = std::trunc(width * 10) * 0.1;
    return rounded == 0 ? width : rounded;
}

}  // namespace

void SvgStrokeFromPen(const VecPen* pen, double scale, SvgStrokeAttrs* out) {
    *out = SvgStrokeAttrs{};
    const LOGPEN plain = PlainPen(*pen);
    const UINT style = plain.lopnStyle;
    // A null pen keeps the reset attributes, without colour, width or dashes.
    if ((style & PS_STYLE_MASK) == PS_NULL) return;
    for (const DashPattern& d : kDashes) {
        if ((style & PS_STYLE_MASK) == d.style) {
            // Points into the constant tables, so the structure owns nothing and needs no freeing.
            out->dashArray = d.entries;
            out->dashCount = d.count;
        }
    }
    // A pen without cap or join bits is GDI's round, which SVG must be told:
    // its defaults are butt and miter, so the pen would reload square-cut
    // (and a one-pixel pen, which shows no caps, would reload with other
    // bits and save otherwise the next time). An extended pen's read-back
    // keeps no cap or join bits to go by.
    if (!pen->extended) {
        out->linecap = SVG_STROKE_CAP_ROUND;
        out->linejoin = SVG_STROKE_JOIN_ROUND;
    }
    // Explicit square, flat, bevel or miter bits override the round defaults, so these tests must
    // come after them.
    if ((style & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE) out->linecap = SVG_STROKE_CAP_SQUARE;
    if ((style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT) out->linecap = SVG_STROKE_CAP_BUTT;
    if ((style & PS_JOIN_MASK) == PS_JOIN_BEVEL) out->linejoin = SVG_STROKE_JOIN_BEVEL;
    if ((style & PS_JOIN_MASK) == PS_JOIN_MITER) out->linejoin = SVG_STROKE_JOIN_MITER;
    out->kind = SVG_PAINT;
    out->colour = plain.lopnColor;
    // A pen of width 0 draws one pixel wide. Said so, it reads back as the
    // width-1 pen that SVG's default would give, and saves the same again.
    out->width = plain.lopnWidth.x == 0 ? 1 : plain.lopnWidth.x * scale;
}

void SvgFillFromBrush(const VecBrush* brush, SvgFillAttrs* out) {
    *out = SvgFillAttrs{};
    const LOGBRUSH plain = PlainBrush(*brush);
    if (plain.lbStyle == BS_HOLLOW) return;
    out->kind = SVG_PAINT;
    // A hatch number beyond the table is not used as an index; such a brush falls through to its
    // plain colour.
    if (plain.lbStyle == BS_HATCHED && plain.lbHatch < std::size(kSvgHatchIds))
        out->patternId = kSvgHatchIds[plain.lbHatch];
    else
        out->colour = plain.lbColor;
}

// Cuts to a whole size, so 13 at scale 0.75 gives 9 instead of 9.75. A result below 1 keeps its
// fraction, because SvgEmitFont leaves out a size of 0.
double SvgScaledFontSize(double height, double scale) {
    const double size = std::trunc(height * scale);
    return size == 0 ? height * scale : size;
}

void SvgFontFromLogFont(const LOGFONTA* font, double scale, const double anchor[2], SvgFontAttrs* out) {
    *out = SvgFontAttrs{};
    const LOGFONTA f = *font;
    const size_t n = strnlen(f.lfFaceName, sizeof out->familyText - 1);
    std::memcpy(out->familyText, f.lfFaceName, n);
    out->familyText[n] = 0;
    // The family points into the structure's own text buffer, so a plain copy of the structure
    // still refers to the original, which must outlive it.
    if (n > 0) out->family = out->familyText;
    // The height's sign in a LOGFONT tells cell height from character height; only its magnitude
    // is kept.
    out->size = SvgScaledFontSize(std::trunc(std::fabs(static_cast<double>(f.lfHeight))), scale);
    // Whole turns are no rotation: the reader keeps an upright text as 360.
    out->rotation = f.lfEscapement / 10 % 360;
    out->rotationCentre[0] = anchor[0];
    out->rotationCentre[1] = anchor[1];
    out->underline = f.lfUnderline;
    if (f.lfItalic) out->style = 2;
    // Codes 1 to 4 are keywords, so the hundreds start at 5: weight 300 becomes 7 and is written
    // as 300 again. A weight such as 450 sets no code and is not written.
    if (f.lfWeight >= 100 && f.lfWeight <= 900 && f.lfWeight % 100 == 0) out->weight = f.lfWeight / 100 + 4;
    // Bold is 700, and the keyword is what reads back as bold.
    if (f.lfWeight == FW_BOLD) out->weight = kWeightBold;
}

// A null structure writes nothing and succeeds. Rule and opacity are written even when the fill is
// none.
int SvgEmitFill(SvgEmitter* emitter, const SvgFillAttrs* fill) {
    if (!fill) return 1;
    XmlWriter* w = &emitter->writer;
    XmlWriteAttributeName(w, "fill");
    if (fill->kind != SVG_PAINT)
        XmlWriteQuotedString(w, "none");
    else if (fill->patternId)
        PatternRef(w, fill->patternId);
    else
        XmlWriteColor(w, fill->colour);
    if (fill->fillRule == 1) Named(w, "fill-rule", "nonzero");
    if (fill->fillRule == 2) Named(w, "fill-rule", "evenodd");
    // Zero percent counts as not set and is left out; 50 is written as 0.5.
    if (fill->opacityPercent) NamedReal(w, "fill-opacity", fill->opacityPercent * 0.01);
    return 1;
}

int SvgEmitStroke(SvgEmitter* emitter, const SvgStrokeAttrs* stroke) {
    if (!stroke) return 1;
    XmlWriter* w = &emitter->writer;
    XmlWriteAttributeName(w, "stroke");
    if (stroke->kind != SVG_PAINT) {
        XmlWriteQuotedString(w, "none");
        // Without paint the remaining stroke attributes would have no effect, so they are skipped.
        return 1;
    }
    if (stroke->patternId)
        PatternRef(w, stroke->patternId);
    else
        XmlWriteColor(w, stroke->colour);
    if (stroke->width != 0) NamedReal(w, "stroke-width", StrokeWidth(stroke->width));
    if (const char* cap = Keyword(kLinecaps, stroke->linecap)) Named(w, "stroke-linecap", cap);
    if (const char* join = Keyword(kLinejoins, stroke->linejoin)) Named(w, "stroke-linejoin", join);
    if (stroke->opacityPercent) NamedReal(w, "stroke-opacity", stroke->opacityPercent * 0.01);
    if (stroke->miterlimit) NamedInt(w, "stroke-miterlimit", stroke->miterlimit);
    if (stroke->dashCount > 0 && stroke->dashArray) {
        XmlWriteAttributeName(w, "stroke-dasharray");
        XmlTextBufferAppendChar(&w->buffer, '"');
        XmlWriteIntList(w, stroke->dashArray, stroke->dashCount);
        XmlTextBufferAppend(&w->buffer, "\" ");
    }
    if (stroke->dashOffset) NamedInt(w, "stroke-dashoffset", stroke->dashOffset);
    return 1;
}

int SvgEmitFont(SvgEmitter* emitter, const SvgFontAttrs* font) {
    if (!font) return 1;
    XmlWriter* w = &emitter->writer;
    if (font->family) Named(w, "font-family", font->family);
    if (font->size != 0) NamedReal(w, "font-size", font->size);
    // A rotation of 90 about (10, 20) is written as rotate(-90,10,20).
    if (font->rotation) {
        // Counter-clockwise on the page is negative in SVG; about the anchor.
        XmlWriteAttributeName(w, "transform");
        XmlTextBufferAppend(&w->buffer, "\"rotate(");
        XmlTextBufferAppendInt(&w->buffer, -font->rotation);
        XmlTextBufferAppendChar(&w->buffer, ',');
        XmlTextBufferAppendReal(&w->buffer, font->rotationCentre[0]);
        XmlTextBufferAppendChar(&w->buffer, ',');
        XmlTextBufferAppendReal(&w->buffer, font->rotationCentre[1]);
        XmlTextBufferAppend(&w->buffer, ")\" ");
    }
    if (font->underline) Named(w, "text-decoration", "underline");
    if (const char* s = Keyword(kStretches, font->stretch)) Named(w, "font-stretch", s);
    if (const char* s = Keyword(kFontStyles, font->style)) Named(w, "font-style", s);
    if (const char* s = Keyword(kVariants, font->variant)) Named(w, "font-variant", s);
    // The keyword table is tried first; codes 5 to 13 are past its end and become 100 to 900, so 8
    // is written as 400.
    if (const char* s = Keyword(kWeights, font->weight))
        Named(w, "font-weight", s);
    else if (font->weight >= 5 && font->weight <= 13)
        NamedInt(w, "font-weight", (font->weight - 4) * 100);
    return 1;
}

// The order of the calls is part of the result: SVG nests the listed operations, so the last one
// written acts on the shape first.
int SvgEmitTransform(SvgEmitter* emitter, const SvgTransformAttrs* t) {
    if (!t) return 1;
    XmlTextBuffer* b = &emitter->writer.buffer;
    XmlWriteAttributeName(&emitter->writer, "transform");
    XmlTextBufferAppendChar(b, '"');
    // A second value of 0 is left out, so scale 2 and 0 is written as scale(2), which SVG applies
    // to both axes.
    auto pair = [b](const char* name, int first, int second) {
        if (!first) return;
        XmlTextBufferAppend(b, name);
        XmlTextBufferAppendInt(b, first);
        if (second) {
            XmlTextBufferAppendChar(b, ',');
            XmlTextBufferAppendInt(b, second);
        }
        XmlTextBufferAppend(b, ") ");
    };
    pair("translate(", t->translateX, t->translateY);
    pair("scale(", t->scaleX, t->scaleY);
    if (t->rotate) {
        XmlTextBufferAppend(b, "rotate(");
        XmlTextBufferAppendInt(b, t->rotate);
        // Without a centre SVG turns about the origin of the current coordinate system.
        if (t->rotateAboutPoint == 1) {
            XmlTextBufferAppendChar(b, ',');
            XmlTextBufferAppendReal(b, t->centreX);
            XmlTextBufferAppendChar(b, ',');
            XmlTextBufferAppendReal(b, t->centreY);
        }
        XmlTextBufferAppend(b, ") ");
    }
    pair("skewX(", t->skewX, 0);
    pair("skewY(", t->skewY, 0);
    XmlTextBufferAppendChar(b, '"');
    return 1;
}
