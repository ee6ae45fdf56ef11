/*
 * Supplies the pen, brush, projection and fill steps that draw routines have in common. Pens and
 * brushes are looked up by index in the document's pool, and projections leave their result in
 * ctx->points, from which the fill takes the shape, so a projection has to come before
 * VecDrawFillWith. The selected pass and the document's selection style go along to the calls that
 * select pens and brushes.
 */
#include "vector/render/draw_steps.h"

#include "platform/gdi/gdi.h"
#include "vector/pool.h"
#include "vector/projection.h"

int VecDrawFetchPen(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, VecDrawPen* pen) {
    // Returns 1 with fetched still false, so the caller carries on and VecDrawUsePen leaves the
    // DC's current pen alone.
    if (!ctx->usePen && !(record->header.flags & VEC_OBJ_FLAG_OWN_PEN)) return 1;
    const int result = VecPoolGetPen(ctx->doc, index, &pen->record);
    pen->fetched = result == 1;
    return result;
}

void VecDrawUsePen(VecRenderContext* ctx, const VecDrawPen& pen) {
    if (pen.fetched) VecDrawSelectPen(ctx, &pen.record, ctx->selectedPass, &ctx->doc->selection, 0);
}

bool VecDrawFetchBrush(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, VecBrush* brush,
                       int* result) {
    *result = 1;
    // Here false comes with result 1, while a failed lookup gives false with the pool's code;
    // callers must test both.
    if (!ctx->useBrush && !(record->header.flags & VEC_OBJ_FLAG_OWN_BRUSH)) return false;
    *result = VecPoolGetBrush(ctx->doc, index, brush, nullptr, nullptr);
    return *result == 1;
}

int VecDrawFillWith(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, const uint8_t* types) {
    VecBrush brush;
    int result;
    if (VecDrawFetchBrush(ctx, record, index, &brush, &result))
        VecDrawFill(ctx, &brush, ctx->selectedPass, &ctx->doc->selection, record->header.flags, types);
    return result;
}

bool VecDrawProject(VecRenderContext* ctx, int n, const int32_t* indexes) {
    if (n <= 0) return false;
    return VecViewProjectPoints(ctx->doc, &ctx->view, &ctx->transform, n, indexes, nullptr, &ctx->points) == 1 &&
           ctx->points.pointsInFront && VecRenderPointCount(ctx) > 0;
}

bool VecDrawProjectList(VecRenderContext* ctx, const VecPathList* list) {
    if (!list || list->count <= 0 || !list->points) return false;
    return VecViewProjectPoints(ctx->doc, &ctx->view, &ctx->transform, list->count, nullptr, list->points,
                                &ctx->points) == 1 &&
           ctx->points.pointsInFront && VecRenderPointCount(ctx) > 0;
}

bool VecDrawProjectBox(VecRenderContext* ctx, const int32_t indexes[2]) {
    return VecViewProjectBox(ctx->doc, &ctx->view, &ctx->transform, indexes, nullptr, &ctx->points) == 1 &&
           ctx->points.pointsInFront && VecRenderPointCount(ctx) == 4;
}

void VecDrawFillWithoutOutline(HDC dc, const POINT* points, int n) {
    HPEN none = CreatePen(PS_NULL, 0, 0);
    // Without a null pen the polygon is still drawn, using the pen already selected.
    HGDIOBJ previous = none ? SelectObject(dc, none) : 0;
    Polygon(dc, points, n);
    if (none) {
        SelectObject(dc, previous);
        DeleteObject(none);
    }
}
