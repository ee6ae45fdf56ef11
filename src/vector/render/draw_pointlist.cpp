// Drawing polyline, polybezier, polygon, path and spline objects.

#include "platform/gdi/gdi.h"
#include "vector/projection.h"
#include "vector/render/dash.h"
#include "vector/render/draw.h"
#include "vector/render/draw_steps.h"
#include "vector/render/fill.h"
#include "vector/render/spline_draw.h"
#include "vector/types/path_lists.h"
#include "vector/types/pointlist.h"

namespace {


// A plain brush whose style word is all ones asks for the effects library's
// gradient over the path's bounds instead of a fill.
bool IsEffectsGradientMarker(const VecBrush& brush) {
    return brush.kind == VEC_BRUSH_GDI && brush.gdi.lbStyle == VEC_BRUSH_STYLE_EFFECTS_GRADIENT;
}

// The gradient runs from the brush's colour to its hatch word, clipped to the
// path; a missing library draws nothing.
void EffectsGradientOver(VecRenderContext* ctx, const VecObjectRecord* record, const VecBrush& brush) {
    VecDrawClipToObject(ctx, record, record->header.flags & VEC_OBJ_FLAG_EVEN_ODD);
    VecDrawEffectsGradient(ctx->dc, VecViewProjectThrough(&ctx->view, &ctx->transform, record->boundsMin),
                           VecViewProjectThrough(&ctx->view, &ctx->transform, record->boundsMax), brush.gdi.lbColor,
                           brush.gdi.lbHatch);
    VecDrawClipToObject(ctx, nullptr, 0);
}

}  // namespace

int VecPolylineDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = VecTypePartOf<VecPolylinePart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!VecDrawProject(ctx, part.pointCount, part.pointIndexes)) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    VecDrawUsePen(ctx, pen);
    const int n = VecRenderPointCount(ctx);
    const POINT* p = VecRenderPoints(ctx);
    if (record->header.type == VEC_OBJ_POLYLINE) {
        if (pen.styledWide()) DashPolyline(ctx->dc, p, n);
        else Polyline(ctx->dc, p, n);
    } else {
        // Only whole cubic pieces: a stored count need not be 1 + 3k.
        const int whole = n >= 4 ? 1 + (n - 1) / 3 * 3 : 0;
        if (pen.styledWide()) DashPolyBezier(ctx->dc, p, whole);
        else if (whole) PolyBezier(ctx->dc, p, static_cast<DWORD>(whole));
    }
    return 1;
}

int VecPolygonDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = VecTypePartOf<VecPolygonPart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!VecDrawProject(ctx, part.pointCount, part.pointIndexes)) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    // The fill rule is in force before the fill, which may clip to the shape.
    const int savedMode = GetPolyFillMode(ctx->dc);
    SetPolyFillMode(ctx->dc, part.fillMode);
    int result = VecDrawFillWith(ctx, record, part.brushIndex, nullptr);
    if (result == 1) {
        VecDrawUsePen(ctx, pen);
        const int n = VecRenderPointCount(ctx);
        const POINT* p = VecRenderPoints(ctx);
        if (pen.styledWide()) {
            VecDrawFillWithoutOutline(ctx->dc, p, n);
            DashPolyline(ctx->dc, p, n);
            // The closing edge starts at the last vertex, wherever the
            // pattern left the current position.
            MoveToEx(ctx->dc, p[n - 1].x, p[n - 1].y, nullptr);
            DashLineTo(ctx->dc, p[0].x, p[0].y);
        } else {
            Polygon(ctx->dc, p, n);
        }
    }
    SetPolyFillMode(ctx->dc, savedMode);
    return result;
}

int VecPathDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const VecPathPart part = VecPathPartOf(record);
    const int flags = record->header.flags;
    const bool clip = flags & VEC_OBJ_FLAG_CLIP_PATH;
    const bool havePoints = part.pointCount > 0 && part.pointIndexes && part.types;
    // A path without points draws nothing but still sets or ends the clip.
    if (!clip && havePoints && VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    VecDrawClipToObject(ctx, record, flags & VEC_OBJ_FLAG_EVEN_ODD);
    if (!havePoints || !VecDrawProject(ctx, part.pointCount, part.pointIndexes)) return 1;
    const int n = VecRenderPointCount(ctx) < part.pointCount ? VecRenderPointCount(ctx) : part.pointCount;
    bool closed = false;
    for (int i = 0; i < part.pointCount; ++i)
        if (part.types[i] & PT_CLOSEFIGURE) closed = true;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    VecBrush brush;
    int result;
    bool effectsGradient = false;  // drawn over the outline, once it is down
    if (VecDrawFetchBrush(ctx, record, part.brushIndex, &brush, &result)) {
        effectsGradient = IsEffectsGradientMarker(brush);
        if (effectsGradient) {
            VecBrush hollow{};
            hollow.size = sizeof hollow;
            hollow.kind = VEC_BRUSH_GDI;
            hollow.gdi = {BS_HOLLOW, 0, 0};
            VecDrawSelectBrush(ctx, &hollow, ctx->selectedPass, &ctx->doc->selection);
        } else if (closed || (brush.kind == VEC_BRUSH_PATTERN && brush.pattern.patternKind == VEC_PATTERN_CUSTOM)) {
            VecDrawFill(ctx, &brush, ctx->selectedPass, &ctx->doc->selection, flags, part.types);
        }
    } else if (result != 1) {
        return result;
    }
    VecDrawUsePen(ctx, pen);
    VecDrawPath(ctx->dc, VecRenderPoints(ctx), part.types, n, 0, flags & VEC_OBJ_FLAG_EVEN_ODD,
                flags & VEC_OBJ_FLAG_FILL_THEN_OUTLINE, 0);
    if (effectsGradient) EffectsGradientOver(ctx, record, brush);
    return 1;
}

int VecSplineDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = VecTypePartOf<VecSplinePart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!VecDrawProject(ctx, part.pointCount, part.pointIndexes)) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    VecDrawUsePen(ctx, pen);
    const int n = VecRenderPointCount(ctx);
    if (n < 3) return 1;
    const int dashed = pen.styledWide() ? 1 : 0;
    if (part.splineFlags & VEC_SPLINE_QUADRATIC) VecSplineDrawBSpline(ctx->dc, VecRenderPoints(ctx), n, dashed);
    else VecSplineDrawNatural(ctx->dc, VecRenderPoints(ctx), n, dashed);
    return 1;
}
