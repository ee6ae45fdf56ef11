// Drawing ellipse, circle, arc, elliptical arc, pie and chord objects: each
// draws the outline its record keeps, the closed kinds filled.
#include "platform/gdi/gdi.h"
#include "vector/render/dash.h"
#include "vector/render/draw.h"
#include "vector/render/draw_steps.h"
#include "vector/types/curved.h"

namespace {

// An outline that projects to nothing returns 1, so it does not count as a failure. The pen is
// fetched before the fill, so an unreadable pen ends the call with nothing filled, but it is put
// to use only after the fill.
int DrawClosed(VecRenderContext* ctx, VecObjectRecord* record) {
    const int32_t penIndex = VecCurvedPenIndex(record);
    if (VecDrawCullOrDot(ctx, record, penIndex)) return 1;
    const VecPathList* outline = VecCurvedOutline(record);
    if (!VecDrawProjectList(ctx, outline)) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, penIndex, &pen); r != 1) return r;
    if (const int r = VecDrawFillWith(ctx, record, VecCurvedBrushIndex(record), outline->types); r != 1) return r;
    VecDrawUsePen(ctx, pen);
    // Points and types are read in parallel, so the count must not exceed either array.
    const int n = VecRenderPointCount(ctx) < outline->count ? VecRenderPointCount(ctx) : outline->count;
    // Passing 1 for closed makes VecDrawPath build a path even if the outline's types carry no
    // close mark; the 0 after it selects the winding fill rule.
    VecDrawPath(ctx->dc, VecRenderPoints(ctx), outline->types, n, 1, 0,
                record->header.flags & VEC_OBJ_FLAG_FILL_THEN_OUTLINE, 0);
    return 1;
}

int DrawOpen(VecRenderContext* ctx, VecObjectRecord* record) {
    const int32_t penIndex = VecCurvedPenIndex(record);
    if (VecDrawCullOrDot(ctx, record, penIndex)) return 1;
    if (!VecDrawProjectList(ctx, VecCurvedOutline(record))) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, penIndex, &pen); r != 1) return r;
    VecDrawUsePen(ctx, pen);
    const int n = VecRenderPointCount(ctx);
    // PolyBezier takes 1 + 3k points. Nine projected points give 1 + 8 / 3 * 3 = 7, which is two
    // curves, and fewer than four give 0.
    const int whole = n >= 4 ? 1 + (n - 1) / 3 * 3 : 0;
    // A count of 0 is harmless here, as DashPolyBezier then draws nothing, while the plain branch
    // has to test for it.
    if (pen.styledWide()) DashPolyBezier(ctx->dc, VecRenderPoints(ctx), whole);
    else if (whole) PolyBezier(ctx->dc, VecRenderPoints(ctx), static_cast<DWORD>(whole));
    return 1;
}

}  // namespace

int VecEllipseDraw(VecRenderContext* ctx, VecObjectRecord* record) { return DrawClosed(ctx, record); }
int VecCircleDraw(VecRenderContext* ctx, VecObjectRecord* record) { return DrawClosed(ctx, record); }
int VecPieChordDraw(VecRenderContext* ctx, VecObjectRecord* record) { return DrawClosed(ctx, record); }
int VecArcDraw(VecRenderContext* ctx, VecObjectRecord* record) { return DrawOpen(ctx, record); }
int VecEllipseArcDraw(VecRenderContext* ctx, VecObjectRecord* record) { return DrawOpen(ctx, record); }
