// Lengths to pixels, pens from stroke properties, brushes from fill
// properties, colours and the svg viewport.
#include "convert/paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "convert/colors.h"
#include "convert/matrix.h"
#include "convert/place.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user32_draw.h"
#include "base/numbers.h"
#include "svg/gradient_readers.h"
#include "svg/hatch_ids.h"
#include "vector/containers.h"
#include "vector/document.h"

namespace {

// The pen bits of each stroke-linecap and stroke-linejoin keyword, by index:
// what the writer's table reads back.
constexpr int kCapBits[] = {PS_ENDCAP_FLAT, PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE};
constexpr int kJoinBits[] = {PS_JOIN_MITER, PS_JOIN_ROUND, PS_JOIN_BEVEL};
static_assert(kCapBits[SVG_LINE_CAP_BUTT] == PS_ENDCAP_FLAT && kCapBits[SVG_LINE_CAP_SQUARE] == PS_ENDCAP_SQUARE);
static_assert(kJoinBits[SVG_LINE_JOIN_MITER] == PS_JOIN_MITER && kJoinBits[SVG_LINE_JOIN_BEVEL] == PS_JOIN_BEVEL);
// A dotted two-value list: its dash is at most this long.
constexpr double kDotLength = 2;
// Below this opacity a fill or stroke is not painted at all.
constexpr float kLeastOpacity = 0.3f;
constexpr int kGradientSteps = 255;
constexpr int kGradientBrushSize = 16;

int ScreenDpi(int vertical) {
    HDC dc = GetDC(0);
    const int dpi = GetDeviceCaps(dc, vertical ? LOGPIXELSY : LOGPIXELSX);
    ReleaseDC(0, dc);
    return dpi;
}

COLORREF SwapRgb(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal prefix, saturating like strtoull.
uint64_t HexPrefix(const char* p) {
    uint64_t value = 0;
    for (int d; (d = HexDigit(*p)) >= 0; ++p)
        value = value > (UINT64_MAX >> 4) ? UINT64_MAX : (value << 4) | static_cast<uint64_t>(d);
    return value;
}

bool IsGradient(const SvgElementRecord* r) {
    return r && (r->type == SVG_ELEMENT_LINEAR_GRADIENT || r->type == SVG_ELEMENT_RADIAL_GRADIENT);
}

// The gradient that carries the stops: the named one, or the one its href
// chain reaches; a chain that comes back on itself reaches nothing.
const SvgElementRecord* GradientWithStops(const SvgReadContext* reader, const SvgElementRecord* named) {
    if (!IsGradient(named)) return nullptr;
    const SvgElementRecord* g = named;
    for (int steps = 0; g->childCount == 0; ++steps) {
        if (steps >= reader->recordCount) return nullptr;
        const char* href = SvgGradientHref(g);
        if (!href || !*href) break;
        const SvgElementRecord* next = SvgReadRecordAt(reader, SvgFindId(reader, href[0] == '#' ? href + 1 : href));
        if (!IsGradient(next)) break;
        g = next;
    }
    return g;
}

const SvgPropertyBlock* StopBlock(SvgReadContext* reader, const SvgElementRecord* g, int k) {
    if (g->childCount <= k || !g->children) return nullptr;
    const int index = g->children[k];
    const SvgElementRecord* stop = SvgReadRecordAt(reader, index);
    if (!stop || stop->type != SVG_ELEMENT_STOP) return nullptr;
    SvgPropertyBlock* block = nullptr;
    SvgPropertyBlockOf(reader, index, &block);
    return block;
}

// Stops that are all too faint to be drawn: the gradient paints nothing,
// rather than its blend toward white over what lies below.
bool AllStopsFaint(SvgReadContext* reader, const SvgElementRecord* g) {
    for (int k = 0; k < g->childCount; ++k) {
        const SvgPropertyBlock* stop = StopBlock(reader, g, k);
        if (stop && !(stop->stopOpacity < kLeastOpacity)) return false;
    }
    return true;
}

// A part of the gradient vector: a percentage counts as a fraction, alike on
// both axes, as only the direction is read.
double VectorPart(const SvgLength& l) { return l.percent ? l.value / 100 : l.value; }

// The strips that follow a vector in user space, colour a where the vector
// starts; user space has y downwards, as the strips.
int LinearLayout(double vx, double vy) {
    if (std::fabs(vy) > std::fabs(vx)) return vy < 0 ? VEC_GRADIENT_STRIPS_Y_REVERSED : VEC_GRADIENT_STRIPS_Y;
    return vx < 0 ? VEC_GRADIENT_STRIPS_X_REVERSED : VEC_GRADIENT_STRIPS_X;
}

// The vector (x2 - x1, y2 - y1) through the linear part of the
// gradientTransform, into the painted element's user space.
void GradientVector(const SvgElementRecord* record, double vector[2]) {
    const auto* g = SvgAreaOf<SvgLinearGradientData>(record);
    const double dx = VectorPart(g->x2) - VectorPart(g->x1), dy = VectorPart(g->y2) - VectorPart(g->y1);
    SvgMatrix m;
    SvgConvertListMatrix(g->gradientTransform, &m);
    vector[0] = m.a * dx + m.c * dy;
    vector[1] = m.b * dx + m.d * dy;
}

// What a paint that names a gradient paints.
enum class GradientPaint { Nothing, Solid, Gradient };

// A gradient paints its first two stops; a single stop paints its colour
// solid (into solid), no stop nothing. Only the brush reads a gradient's
// colours and layout, so only a fill works them out.
GradientPaint ResolveGradient(SvgConvertContext* cx, const char* id, int isStroke, COLORREF* solid) {
    const SvgElementRecord* named = id ? SvgReadRecordAt(cx->reader, SvgFindId(cx->reader, id)) : nullptr;
    const SvgElementRecord* g = GradientWithStops(cx->reader, named);
    if (!g || AllStopsFaint(cx->reader, g)) return GradientPaint::Nothing;
    const SvgPropertyBlock* first = StopBlock(cx->reader, g, 0);
    const SvgPropertyBlock* second = StopBlock(cx->reader, g, 1);
    if (first && !second && g->childCount == 1) {
        *solid = SvgStopColor(cx, first);
        return GradientPaint::Solid;
    }
    if (!first || !second) return GradientPaint::Nothing;
    if (isStroke) return GradientPaint::Gradient;
    cx->gradientColor[0] = SvgStopColor(cx, first);
    cx->gradientColor[1] = SvgStopColor(cx, second);
    if (g->type == SVG_ELEMENT_LINEAR_GRADIENT) {
        // The vector is the named gradient's when it is linear: it is the one
        // that states how its stops lie, and placing the object turns it
        // further. A radial one that borrows a linear one's stops states no
        // vector: it keeps the lender's layout as it is.
        cx->linearGradient = 1;
        const bool own = named->type == SVG_ELEMENT_LINEAR_GRADIENT;
        GradientVector(own ? named : g, cx->gradientVector);
        cx->gradientType = LinearLayout(cx->gradientVector[0], cx->gradientVector[1]);
        cx->gradientTurns = own;
    } else {
        cx->radialGradient = 1;
        cx->gradientType = VEC_GRADIENT_ELLIPSES_REVERSED;  // the first stop at the centre
    }
    return GradientPaint::Gradient;
}

// A colour value as a COLORREF; found is cleared for a keyword that names
// no colour.
COLORREF ColorOf(const SvgColorValue& c, int* found) {
    *found = 1;
    switch (c.kind) {
        case SVG_COLOR_HEX: return SvgHexColor(c.text);
        case SVG_COLOR_RGB: {
            const double scale = c.red.percent ? 2.5500000000000003 : 1.0;
            const uint32_t r = static_cast<uint32_t>(TruncToInt(c.red.value * scale)) & 0xFF;
            const uint32_t g = static_cast<uint32_t>(TruncToInt(c.green.value * scale)) & 0xFF;
            const uint32_t b = static_cast<uint32_t>(TruncToInt(c.blue.value * scale)) & 0xFF;
            return r | (g << 8) | (b << 16);
        }
        case SVG_COLOR_KEYWORD:
            if (!c.text || !*c.text) return 0;
            return SvgColorByName(c.text, 0, found);
        default: return 0;
    }
}

// The page is white: a stop's opacity shows as its colour blended toward it.
COLORREF TowardWhite(COLORREF c, float opacity) {
    const double o = std::isnan(opacity) ? 1.0 : std::clamp(static_cast<double>(opacity), 0.0, 1.0);
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = (c >> shift) & 0xFF;
        out |= static_cast<COLORREF>(std::lround(255 - (255 - channel) * o)) << shift;
    }
    return out;
}

// The colour currentColor stands for: the element's own color property.
void TakeCurrentColor(SvgConvertContext* cx, const SvgPropertyBlock* block) {
    int found;
    cx->currentColor = ColorOf(block->color, &found);
}

int DashStyle(const SvgDashArray& dash) {
    if (dash.kind != SVG_DASH_LIST || !dash.items || dash.count <= 0) return PS_SOLID;
    const bool any = std::any_of(dash.items, dash.items + dash.count, [](const SvgLength& l) { return l.value != 0; });
    if (!any) return PS_SOLID;
    switch (dash.count) {
        case 2: return dash.items[0].value <= kDotLength ? PS_DOT : PS_DASH;
        case 4: return PS_DASHDOT;
        case 6: return PS_DASHDOTDOT;
        default: return PS_DASH;
    }
}

template <size_t N>
int KeywordBits(const int (&bits)[N], int index) {
    return index >= 0 && static_cast<size_t>(index) < N ? bits[index] : 0;
}

// A percentage of the svg's own size is no size at all.
int PixelsOrZero(SvgLength length, int vertical) {
    if (length.percent) return 0;
    SvgConvertLengthToPixels(&length, vertical, 0, 0, 0, 0);
    return TruncToInt(length.value);
}

// Percentages resolve against the root viewport: the viewBox's size, else
// the svg's width and height in pixels.
void SetPercentBases(SvgConvertContext* cx, const SvgSvgData* svg) {
    if (svg->viewBox.width > 0 && svg->viewBox.height > 0) {
        cx->percentBaseWidth = TruncToInt(svg->viewBox.width);
        cx->percentBaseHeight = TruncToInt(svg->viewBox.height);
    } else {
        cx->percentBaseWidth = PixelsOrZero(svg->width, 0);
        cx->percentBaseHeight = PixelsOrZero(svg->height, 1);
    }
    // A saturated base is no base.
    if (cx->percentBaseWidth < 0) cx->percentBaseWidth = 0;
    if (cx->percentBaseHeight < 0) cx->percentBaseHeight = 0;
}

}  // namespace

const char* SvgGradientHref(const SvgElementRecord* record) { return SvgGradientRecordHref(record); }

int SvgConvertLengthToPixels(SvgLength* length, int vertical, int directional, int fontSize, int baseWidth,
                             int baseHeight) {
    const double v = length->value;
    double px = v;
    if (length->percent) {
        px = directional ? v / 100.0 * (vertical ? baseHeight : baseWidth)
                         : v / 100.0 * std::sqrt(double(baseWidth) * baseWidth + double(baseHeight) * baseHeight) /
                               std::sqrt(2.0);
    } else {
        switch (length->unit) {
            case SVG_UNIT_IN: px = v * ScreenDpi(vertical); break;
            case SVG_UNIT_EM: px = v * fontSize; break;
            case SVG_UNIT_EX: px = v * fontSize * 0.5; break;
            case SVG_UNIT_PC: px = v * ScreenDpi(vertical) * 0.16666666666666666; break;
            case SVG_UNIT_PT: px = v * ScreenDpi(vertical) * 0.013888888888888888; break;
            case SVG_UNIT_CM: px = v * ScreenDpi(vertical) * 0.39370078740157477; break;
            case SVG_UNIT_MM: px = v * ScreenDpi(vertical) * 0.03937007874015748; break;
            default: break;
        }
    }
    // Marked as pixels so that converting twice changes nothing.
    length->value = px;
    length->unit = SVG_UNIT_PX;
    length->percent = 0;
    return 1;
}

COLORREF SvgHexColor(const char* text) {
    if (!text || !*text) return 0;
    const char* digits = text[0] == '#' ? text + 1 : text;
    if (std::strlen(text) == 4 && text[0] == '#') {
        uint32_t rgb = 0;
        for (int k = 0; k < 3; ++k) {
            const int d = HexDigit(digits[k]);
            if (d < 0) break;
            rgb = (rgb << 8) | static_cast<uint32_t>(d * 17);
        }
        return SwapRgb(rgb);
    }
    return SwapRgb(static_cast<uint32_t>(HexPrefix(digits) & 0xFFFFFF));
}

COLORREF SvgPaintToColor(SvgConvertContext* cx, const SvgPaint* paint, int* none, int isStroke) {
    *none = 0;
    switch (paint->kind) {
        case SVG_PAINT_NONE: *none = 1; return isStroke ? cx->strokeColor : cx->fillColor;
        case SVG_PAINT_CURRENT_COLOR: return cx->currentColor;
        case SVG_PAINT_COLOR: break;
        default: return 0;
    }
    int found;
    const COLORREF value = ColorOf(paint->color, &found);
    if (!found) *none = 1;  // an unknown keyword paints nothing
    return value;
}

COLORREF SvgStopColor(SvgConvertContext*, const SvgPropertyBlock* stop) {
    int found;
    const COLORREF c = ColorOf(stop->stopColorExplicit ? stop->stopColor : stop->color, &found);
    return TowardWhite(c, stop->stopOpacity);
}

void SvgResolvePaint(SvgConvertContext* cx, const SvgPaint* paint, int* none, int isStroke) {
    cx->linearGradient = 0;
    cx->radialGradient = 0;
    cx->gradientTurns = 0;
    COLORREF& target = isStroke ? cx->strokeColor : cx->fillColor;
    if (paint->kind != SVG_PAINT_REFERENCE) {
        target = SvgPaintToColor(cx, paint, none, isStroke);
        return;
    }
    // A reference paints nothing of its own: the brush takes the gradient.
    *none = 1;
    switch (ResolveGradient(cx, paint->color.text, isStroke, &target)) {
        case GradientPaint::Gradient: return;
        case GradientPaint::Solid: *none = 0; return;
        case GradientPaint::Nothing:
            cx->linearGradient = 0;
            cx->radialGradient = 0;
            target = 0;
            return;
    }
}

void SvgTurnGradientLayout(const SvgConvertContext* cx, VecBrush* brush, const SvgMatrix& m) {
    if (!brush || brush->kind != VEC_BRUSH_GRADIENT || !cx->gradientTurns) return;
    const double vx = cx->gradientVector[0], vy = cx->gradientVector[1];
    brush->gradient.gradientType = LinearLayout(m.a * vx + m.c * vy, m.b * vx + m.d * vy);
}

void SvgPenStyleFromDash(SvgConvertContext* cx, const SvgPropertyBlock* block, int none) {
    if (none) {
        cx->pen.style = PS_NULL;
        return;
    }
    cx->pen.style = DashStyle(block->strokeDashArray) | KeywordBits(kCapBits, block->strokeLineCap) |
                    KeywordBits(kJoinBits, block->strokeLineJoin);
}

void SvgHatchFromPatternId(SvgConvertContext* cx, const SvgPaint* fill, int none) {
    cx->brush.gdi.lbStyle = BS_NULL;
    cx->brush.gdi.lbHatch = 0;
    const char* id = fill->kind == SVG_PAINT_REFERENCE ? fill->color.text : nullptr;
    if (!none || !id) return;
    for (uint32_t k = 0; k < std::size(kSvgHatchIds); ++k) {
        if (std::strncmp(id, kSvgHatchIds[k], std::strlen(kSvgHatchIds[k])) == 0) {
            cx->brush.gdi.lbStyle = BS_HATCHED;
            cx->brush.gdi.lbHatch = k;
            return;
        }
    }
}

namespace {

// The pen, then the brush, of a block whose current colour is taken.
int SetupPen(SvgConvertContext* cx, const SvgPropertyBlock* block, int* noneOut) {
    int none = block->stroke.kind == SVG_PAINT_REFERENCE ? 1 : 0;
    SvgResolvePaint(cx, &block->stroke, &none, 1);
    cx->pen.size = sizeof(VecPen);
    cx->pen.color = cx->strokeColor;
    SvgPenStyleFromDash(cx, block, none);
    const double w = block->strokeWidth.value;
    const int width = w == 0 ? 0 : (w < 1 ? 1 : TruncToInt(w));
    cx->pen.width = width;
    if (width == 0) cx->pen.style = PS_NULL;
    if (block->strokeOpacity < kLeastOpacity) cx->pen.style = PS_NULL;
    *noneOut = 0;
    return 1;
}

int SetupBrush(SvgConvertContext* cx, const SvgPropertyBlock* block, int strokeNone) {
    int none = 0;
    SvgResolvePaint(cx, &block->fill, &none, 0);
    std::memset(&cx->brush, 0, sizeof(cx->brush));
    const bool gradient = cx->linearGradient || cx->radialGradient;
    if (gradient && block->fillOpacity >= kLeastOpacity) {
        cx->brush.size = kGradientBrushSize;
        cx->brush.kind = VEC_BRUSH_GRADIENT;
        cx->brush.gradient.colorA = cx->gradientColor[0];
        cx->brush.gradient.colorB = cx->gradientColor[1];
        cx->brush.gradient.steps = kGradientSteps;
        cx->brush.gradient.gradientType = cx->gradientType;
    } else {
        cx->brush.size = sizeof(VecBrush);
        cx->brush.kind = VEC_BRUSH_GDI;
        cx->brush.gdi.lbColor = cx->fillColor;
        if (none) SvgHatchFromPatternId(cx, &block->fill, none);
        else cx->brush.gdi.lbStyle = BS_SOLID;
        if (block->fillOpacity < kLeastOpacity) cx->brush.gdi.lbStyle = BS_NULL;
    }
    cx->fillMode = block->fillRule == SVG_FILL_RULE_EVENODD ? ALTERNATE : WINDING;
    if (strokeNone && cx->brush.kind == VEC_BRUSH_GDI) cx->brush.gdi.lbStyle = BS_NULL;
    return 1;
}

}  // namespace

bool SvgGroupHidden(const SvgPropertyBlock* block) {
    return block->display == SVG_DISPLAY_NONE || block->opacity < kLeastOpacity;
}

bool SvgPropertiesHidden(const SvgPropertyBlock* block) {
    return SvgGroupHidden(block) || block->visibility == SVG_VISIBILITY_HIDDEN;
}

int SvgFontSizePixels(const SvgPropertyBlock* block, int current) {
    // Converted from a copy: a record shared by several text runs is never
    // converted twice.
    if (block->fontSize.value <= 0) return current;
    SvgLength size = block->fontSize;
    SvgConvertLengthToPixels(&size, 1, 0, 0, 0, 0);
    return TruncToInt(size.value);
}

int SvgConvertPrologue(SvgConvertContext* cx, const SvgPropertyBlock* block) {
    if (!block) return 1;
    cx->fontSizePx = SvgFontSizePixels(block, cx->fontSizePx);
    TakeCurrentColor(cx, block);  // once, for the stroke and the fill alike
    int strokeNone = 0;
    int result = SetupPen(cx, block, &strokeNone);
    if (result == 1) result = SetupBrush(cx, block, strokeNone);
    if (result != 1) return result;
    cx->visible = SvgPropertiesHidden(block) ? 0 : 1;
    return SvgConvertFindClipObject(cx, block);
}

int SvgConvertFindClipObject(SvgConvertContext* cx, const SvgPropertyBlock* block) {
    cx->clipObject = -1;
    if (block->clipPath.kind != SVG_REFERENCE_URL || !block->clipPath.id) return 1;
    const SvgElementRecord* named = SvgReadRecordAt(cx->reader, SvgFindId(cx->reader, block->clipPath.id));
    if (!named || !named->children) return 1;
    for (int k = 0; k < named->childCount; ++k) {
        const SvgElementRecord* child = SvgReadRecordAt(cx->reader, named->children[k]);
        if (!child || child->type != SVG_ELEMENT_PATH) continue;
        const SvgObjectMapEntry* entry = SvgConvertFindMapEntry(cx, named->children[k]);
        cx->clipObject = entry ? entry->slot : -1;
        return 1;
    }
    return 1;
}

int SvgConvertBeginViewport(SvgConvertContext* cx, const SvgSvgData* svg) {
    cx->yOrigin = 0;
    if (cx->percentBaseWidth < 0) SetPercentBases(cx, svg);
    VecLayerDesc layer{};
    layer.size = sizeof(VecLayerDesc);
    std::strncpy(layer.name, SVG_DEFAULT_LAYER_NAME, sizeof(layer.name) - 1);
    layer.visible = 1;
    VecContainerHandle handle{};
    int result = VecLayerAdd(cx->document, &layer, &handle, VEC_NAME_AUTO_NUMBER);
    if (result == 1) result = VecLayerSetActive(cx->document, &handle);
    return result;
}
