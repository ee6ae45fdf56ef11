#include "writer/objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/codes.h"
#include "vector/document.h"
#include "vector/emit.h"
#include "vector/objects.h"
#include "vector/store.h"
#include "writer/attributes.h"
#include "writer/emitter.h"
#include "writer/gradients.h"
#include "writer/images.h"
#include "writer/save.h"
#include "writer/shapes.h"

// Curved objects are written from the polygonal outline the path builders
// make; builds without them refuse such objects rather than drop them.
#include "vector/types/path_lists.h"

namespace {

// Wraps the pair so that Map can return it by value and callers can pass .p straight to an
// emitter; the temporary lives until that call ends.
struct Mapped {
    double p[2];
};

Mapped Map(const SvgSaveContext* ctx, const VecVertex& v) {
    // Only a negative left edge is shifted to 0; a positive one keeps its margin. With min.x -10,
    // max.y 100 and scale 0.5, the point (0, 40) becomes (5, 30): y is measured down from the top
    // of the extent, as SVG has it.
    const double x = ctx->min.x < 0 ? v.x - ctx->min.x : v.x;
    return {{x * ctx->scale, (ctx->max.y - v.y) * ctx->scale}};
}

// x, y pairs of the mapped points; false when they cannot be allocated.
bool MapPoints(const SvgSaveContext* ctx, const VecVertex* points, int32_t n, std::vector<double>* out) {
    try {
        out->resize(static_cast<size_t>(n) * 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        const Mapped m = Map(ctx, points[i]);
        (*out)[2 * i] = m.p[0];
        (*out)[2 * i + 1] = m.p[1];
    }
    return true;
}

// The two lists are read together: a move or line takes one x, y pair from points, a cubic takes
// three, a close none.
struct PathData {
    std::vector<double> points;
    std::vector<int32_t> segments;
};

// Which close marks path data takes: the points' own, none (an arc is drawn
// open), or the points' own and one after the last point that draws, as a
// fill closes its figure.
enum class Closes { Marked, None, MarkedAndLast };

// Path data from PolyDraw points. A leading line-to starts the figure (SVG
// data must begin with a move); a Bezier without its three points, or a
// type no command takes, ends the data.
bool BuildPathData(const SvgSaveContext* ctx, const VecVertex* points, const uint8_t* types, int32_t n,
                   PathData* out, Closes closes = Closes::Marked) {
    int32_t lastDrawn = -1;
    if (closes == Closes::MarkedAndLast)
        for (int32_t k = n - 1; k >= 0 && lastDrawn < 0; --k)
            if ((types[k] & ~PT_CLOSEFIGURE) != PT_MOVETO) lastDrawn = k;
    try {
        for (int32_t i = 0; i < n;) {
            const uint8_t type = types[i] & ~PT_CLOSEFIGURE;
            int32_t take = 0;
            int32_t command = 0;
            if (type == PT_MOVETO || (type == PT_LINETO && out->segments.empty())) {
                command = SVG_PATH_MOVE;
                take = 1;
            } else if (type == PT_LINETO) {
                command = SVG_PATH_LINE;
                take = 1;
            } else if (type == PT_BEZIERTO && i + 3 <= n && !out->segments.empty()) {
                command = SVG_PATH_CUBIC;
                take = 3;
            } else {
                break;
            }
            out->segments.push_back(command);
            for (int32_t k = 0; k < take; ++k) {
                const Mapped m = Map(ctx, points[i + k]);
                out->points.push_back(m.p[0]);
                out->points.push_back(m.p[1]);
            }
            i += take;
            const bool closed = (types[i - 1] & PT_CLOSEFIGURE) || i - 1 == lastDrawn;
            if (closes != Closes::None && closed) out->segments.push_back(SVG_PATH_CLOSE);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// A polybezier: the first point, then one cubic per further three points.
bool BuildBezierData(const SvgSaveContext* ctx, const VecVertex* points, int32_t n, PathData* out) {
    try {
        for (int32_t i = 0; i < n; ++i) {
            const Mapped m = Map(ctx, points[i]);
            out->points.push_back(m.p[0]);
            out->points.push_back(m.p[1]);
        }
        out->segments.push_back(SVG_PATH_MOVE);
        // Points left over after the last full group of three get no command and are not read: 4
        // points give a move and one cubic, and so do 6.
        for (int32_t i = 1; i + 3 <= n; i += 3) out->segments.push_back(SVG_PATH_CUBIC);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int EmitPathData(SvgSaveContext* ctx, const PathData& data, const SvgFillAttrs* fill, const SvgStrokeAttrs* stroke) {
    if (data.segments.empty()) return 1;  // nothing to draw
    SvgEmitPath(ctx->emitter, nullptr, data.points.data(), data.segments.data(),
                static_cast<int32_t>(data.segments.size()), fill, stroke);
    return 1;
}

struct Paint {
    SvgStrokeAttrs stroke;
    SvgFillAttrs fill;
};

// An outline as what it draws: its fill, closed as a fill closes it, then its
// stroke over no fill. A path read from a file is the same two objects (its
// fill copy, and the path that only strokes), so saving and reading again
// gives the same objects, and the same file.
int EmitDrawnPath(SvgSaveContext* ctx, const VecVertex* points, const uint8_t* types, int32_t n, Closes closes,
                  const Paint& paint, bool fills) {
    if (fills) {
        PathData data;
        if (!BuildPathData(ctx, points, types, n, &data, Closes::MarkedAndLast)) return FLT_ERR_NO_MEMORY;
        const SvgStrokeAttrs none{};
        EmitPathData(ctx, data, &paint.fill, &none);
        if (paint.stroke.kind != SVG_PAINT) return 1;
    }
    PathData data;
    if (!BuildPathData(ctx, points, types, n, &data, closes)) return FLT_ERR_NO_MEMORY;
    SvgFillAttrs none{};
    none.fillRule = paint.fill.fillRule;
    return EmitPathData(ctx, data, &none, &paint.stroke);
}

bool AnyClosed(const uint8_t* types, int32_t n) {
    return std::any_of(types, types + n, [](uint8_t t) { return (t & PT_CLOSEFIGURE) != 0; });
}

// A gradient brush fills with its gradient, written once into defs.
Paint PaintOf(SvgSaveContext* ctx, const VecPen* pen, const VecBrush* brush) {
    Paint p;
    if (pen) SvgStrokeFromPen(pen, ctx->scale, &p.stroke);
    if (brush) SvgFillFromBrush(brush, &p.fill);
    if (brush && brush->kind == VEC_BRUSH_GRADIENT && p.fill.kind == SVG_PAINT)
        if (const char* id = SvgGradientId(&ctx->gradients, brush->gradient)) p.fill.patternId = id;
    return p;
}

int WriteVertex(SvgSaveContext* ctx, VecVertexDesc* d) {
    const Paint paint = PaintOf(ctx, &d->pen, nullptr);
    SvgEmitCircle(ctx->emitter, nullptr, Map(ctx, d->point).p, 0, nullptr, &paint.stroke);
    return 1;
}

int WriteLine(SvgSaveContext* ctx, VecLineDesc* d) {
    const Paint paint = PaintOf(ctx, &d->pen, nullptr);
    SvgEmitLine(ctx->emitter, nullptr, Map(ctx, d->start).p, Map(ctx, d->end).p, &paint.stroke);
    return 1;
}

// {smaller x, larger x, smaller y, larger y} of two mapped corners.
void SortedRect(const SvgSaveContext* ctx, const VecVertex& c1, const VecVertex& c2, double rect[4]) {
    // Sorting comes after mapping because the y flip swaps top and bottom: with max.y 100 and
    // scale 1, corners (10, 20) and (40, 80) give {10, 40, 20, 80}.
    const Mapped a = Map(ctx, c1), b = Map(ctx, c2);
    rect[0] = std::min(a.p[0], b.p[0]);
    rect[1] = std::max(a.p[0], b.p[0]);
    rect[2] = std::min(a.p[1], b.p[1]);
    rect[3] = std::max(a.p[1], b.p[1]);
}

int WriteRect(SvgSaveContext* ctx, VecRectDesc* d) {
    double rect[4];
    SortedRect(ctx, d->corner1, d->corner2, rect);
    const Paint paint = PaintOf(ctx, &d->pen, &d->brush);
    SvgEmitRect(ctx->emitter, nullptr, rect, &paint.fill, &paint.stroke);
    return 1;
}

int WritePolyline(SvgSaveContext* ctx, VecPolylineDesc* d) {
    // Too few points count as success, so that a degenerate object does not end the save. The test
    // also keeps a negative count away from MapPoints, which turns it into an unsigned size.
    if (!d->points || d->count < 2) return 1;
    std::vector<double> points;
    if (!MapPoints(ctx, d->points, d->count, &points)) return FLT_ERR_NO_MEMORY;
    const Paint paint = PaintOf(ctx, &d->pen, nullptr);
    SvgEmitPolyline(ctx->emitter, nullptr, points.data(), d->count, &paint.stroke);
    return 1;
}

int WritePolybezier(SvgSaveContext* ctx, VecPolylineDesc* d) {
    if (!d->points || d->count < 4) return 1;
    PathData data;
    if (!BuildBezierData(ctx, d->points, d->count, &data)) return FLT_ERR_NO_MEMORY;
    const Paint paint = PaintOf(ctx, &d->pen, nullptr);
    // An empty fill is passed on purpose: SVG fills a path in black when no fill is set, even an
    // open curve.
    const SvgFillAttrs none{};
    return EmitPathData(ctx, data, &none, &paint.stroke);
}

int WritePolygon(SvgSaveContext* ctx, VecPolygonDesc* d) {
    if (!d->points || d->count < 2) return 1;
    std::vector<double> points;
    if (!MapPoints(ctx, d->points, d->count, &points)) return FLT_ERR_NO_MEMORY;
    Paint paint = PaintOf(ctx, &d->pen, &d->brush);
    if (d->fillMode == ALTERNATE) paint.fill.fillRule = 2;
    SvgEmitPolygon(ctx->emitter, nullptr, points.data(), d->count, &paint.fill, &paint.stroke);
    return 1;
}

int WriteEllipse(SvgSaveContext* ctx, VecEllipseDesc* d) {
    const Paint paint = PaintOf(ctx, &d->pen, &d->brush);
    // Radii are lengths, so they are only scaled, without the shift and flip that the centre gets.
    SvgEmitEllipse(ctx->emitter, nullptr, Map(ctx, d->centre).p, d->radiusX * ctx->scale, d->radiusY * ctx->scale,
                   &paint.fill, &paint.stroke);
    return 1;
}

int WriteCircle(SvgSaveContext* ctx, VecCircleDesc* d) {
    const Paint paint = PaintOf(ctx, &d->pen, &d->brush);
    SvgEmitCircle(ctx->emitter, nullptr, Map(ctx, d->centre).p, d->radius * ctx->scale, &paint.fill,
                  &paint.stroke);
    return 1;
}

int WritePath(SvgSaveContext* ctx, VecPathDesc* d) {
    if (!d->points || !d->types || d->count <= 0) return 1;
    Paint paint = PaintOf(ctx, &d->pen, &d->brush);
    if (d->header.flags & VEC_OBJ_FLAG_EVEN_ODD) paint.fill.fillRule = 2;
    // A path without a close mark is drawn as a line, unfilled.
    const bool fills = paint.fill.kind == SVG_PAINT &&
                       (AnyClosed(d->types, d->count) || (d->header.flags & VEC_OBJ_FLAG_FILL_THEN_OUTLINE));
    return EmitDrawnPath(ctx, d->points, d->types, d->count, Closes::Marked, paint, fills);
}

struct OutlinePaint {
    const VecPen* pen;
    const VecBrush* brush;  // null: fill none
};

// The pointers lead into desc, which must outlive the result. Dispatch sends six types to
// WriteOutline and five are named here, so the default case is the spline.
OutlinePaint OutlinePaintOf(VecAnyDesc* desc) {
    switch (desc->header.type) {
        case VEC_OBJ_ARC: return {&desc->arc.pen, nullptr};
        case VEC_OBJ_ELLIPSE_ARC: return {&desc->ellipseArc.pen, nullptr};
        case VEC_OBJ_PIE:
        case VEC_OBJ_CHORD: return {&desc->pieChord.pen, &desc->pieChord.brush};
        case VEC_OBJ_BEZIER_CHAIN: return {&desc->bezierChain.pen, nullptr};
        default: return {&desc->spline.pen, nullptr};
    }
}

// Arcs, pies, chords, Bezier chains and splines: their outline as a path.
int WriteOutline(SvgSaveContext* ctx, VecAnyDesc* desc) {
    VecPathList list{};
    const int built = VecObjectBuildPath(desc, &list);
    if (built != 1) {
        VecObjectFreePath(&list);
        return built;
    }
    // An arc's outline carries a close mark, but an arc is drawn open.
    const bool arc = desc->header.type == VEC_OBJ_ARC || desc->header.type == VEC_OBJ_ELLIPSE_ARC;
    const OutlinePaint op = OutlinePaintOf(desc);
    int result = FLT_ERR_NO_MEMORY;
    try {
        const Paint paint = PaintOf(ctx, op.pen, op.brush);
        const bool fills = op.brush && paint.fill.kind == SVG_PAINT;
        result = EmitDrawnPath(ctx, list.points, list.types, list.count, arc ? Closes::None : Closes::Marked, paint,
                               fills);
    } catch (const std::bad_alloc&) {
        // the result stays out of memory; the outline is freed all the same
    }
    VecObjectFreePath(&list);
    return result;
}

// Readers drop a leading blank and join runs of them unless told to keep them.
bool KeepsBlanks(const char* text) {
    return text && (text[0] == ' ' || std::strstr(text, "  "));
}

int WriteText(SvgSaveContext* ctx, VecTextDesc* d) {
    const Mapped anchor = Map(ctx, d->anchor);
    SvgFontAttrs font;
    const LOGFONTA logFont = d->font.font;
    SvgFontFromLogFont(&logFont, ctx->scale, anchor.p, &font);
    // The text's own height is its size; the font's lfHeight stands only when
    // the height is 0, as drawing reads them.
    if (d->height != 0) font.size = SvgScaledFontSize(std::fabs(d->height), ctx->scale);
    const Paint paint = PaintOf(ctx, &d->pen, &d->brush);
    SvgEmitter* e = ctx->emitter;
    SvgEmitTextStart(e, nullptr, d->flags, anchor.p, &font, &paint.fill, &paint.stroke, KeepsBlanks(d->text));
    XmlWriteText(&e->writer, d->text);
    return SvgEmitTextEnd(e);
}

int WriteRaster(SvgSaveContext* ctx, VecRasterDesc* d) {
    double rect[4];
    SortedRect(ctx, d->corner1, d->corner2, rect);
    return SvgWriteRaster(ctx, d, rect);
}

int Dispatch(SvgSaveContext* ctx, VecAnyDesc* desc) {
    switch (desc->header.type) {
        case VEC_OBJ_VERTEX: return WriteVertex(ctx, &desc->vertex);
        case VEC_OBJ_LINE: return WriteLine(ctx, &desc->line);
        case VEC_OBJ_RECTANGLE: return WriteRect(ctx, &desc->rect);
        case VEC_OBJ_POLYLINE: return WritePolyline(ctx, &desc->polyline);
        case VEC_OBJ_POLYBEZIER: return WritePolybezier(ctx, &desc->polyline);
        case VEC_OBJ_POLYGON: return WritePolygon(ctx, &desc->polygon);
        case VEC_OBJ_ELLIPSE: return WriteEllipse(ctx, &desc->ellipse);
        case VEC_OBJ_CIRCLE: return WriteCircle(ctx, &desc->circle);
        case VEC_OBJ_ARC:
        case VEC_OBJ_ELLIPSE_ARC:
        case VEC_OBJ_PIE:
        case VEC_OBJ_CHORD:
        case VEC_OBJ_BEZIER_CHAIN:
        case VEC_OBJ_SPLINE: return WriteOutline(ctx, desc);
        case VEC_OBJ_PATH: return WritePath(ctx, &desc->path);
        case VEC_OBJ_TEXT: return WriteText(ctx, &desc->text);
        case VEC_OBJ_RASTER: return WriteRaster(ctx, &desc->raster);
        default: return 1;  // no stored object is a stock shape; clones go through WriteClone
    }
}

}  // namespace

int SvgWriteDescription(SvgSaveContext* ctx, VecAnyDesc* desc) {
    // Hidden and clip-path objects are kept, but not drawn.
    const int32_t flags = desc->header.flags;
    ctx->emitter->displayNone = (flags & (VEC_OBJ_FLAG_HIDDEN | VEC_OBJ_FLAG_CLIP_PATH)) != 0;
    int result;
    try {
        result = Dispatch(ctx, desc);
    } catch (const std::bad_alloc&) {
        result = FLT_ERR_NO_MEMORY;
    }
    ctx->emitter->displayNone = 0;
    return result;
}

namespace {

// Each object a clone emits is written as a top-level object is; excluded
// ones are left out, as they are at the top.
int WriteEmitted(VectorDocument*, const void* description, void* context) {
    auto* ctx = static_cast<SvgSaveContext*>(context);
    auto* desc = static_cast<VecAnyDesc*>(const_cast<void*>(description));
    if (desc->header.flags & VEC_OBJ_FLAG_EXCLUDED) return 1;
    return SvgWriteDescription(ctx, desc);
}

// Groups are not written as groups: a clone is written as what it draws,
// its group's objects placed as it places them.
int WriteClone(VectorDocument* doc, const VecObjectHeader* header, SvgSaveContext* ctx) {
    int result = 1;
    const VecObjectRecord* clone = VecObjectResolve(doc, header, 0, &result);
    if (!clone) return result;
    VecEmitContext emit;
    VecEmitContextInit(&emit, doc, WriteEmitted, ctx);
    return VecObjectEmit(&emit, &clone->header);
}

}  // namespace

int SvgWriteObject(VectorDocument* doc, VecObjectHeader* header, void* context) {
    auto* ctx = static_cast<SvgSaveContext*>(context);
    if (header->type == VEC_OBJ_CLONE) return WriteClone(doc, header, ctx);
    VecAnyDesc desc;
    // Zeroing the whole union gives a known value to any field that VecObjectGetData does not
    // fill.
    std::memset(&desc, 0, sizeof desc);
    const int type = header->type;
    int result = VecObjectGetData(doc, header, type, &desc);
    if (result != 1) return result;
    // Dispatch and the hidden test read type and flags from the description, so both are taken
    // from the stored header here.
    desc.header.type = type;
    desc.header.flags = header->flags;
    result = SvgWriteDescription(ctx, &desc);
    // This is reached after a failed write as well, since SvgWriteDescription turns out-of-memory
    // into a result.
    VecObjectFreeData(type, &desc);
    return result;
}
