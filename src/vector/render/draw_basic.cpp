// Drawing vertex, line, rectangle and raster objects.
#include "platform/gdi/gdi.h"
#include "vector/pool.h"
#include "vector/render/dash.h"
#include "vector/render/draw.h"
#include "vector/render/draw_steps.h"
#include "vector/render/raster.h"

// Draws vertices, lines, rectangles and raster pictures from points kept in the document's pool.
// The handlers share one sequence: cull, project into the context's point buffer, fetch what the
// object is painted with, then draw from that buffer. An object that is culled or cannot be
// projected counts as done and returns 1, while a failed pen or brush lookup passes its own code
// up. Pens that are styled and wide are sent to the dash walker instead of GDI's own line calls.
int VecVertexDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = VecTypePartOf<VecVertexPart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!VecDrawProject(ctx, 1, &part.pointIndex)) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    VecDrawUsePen(ctx, pen);
    const POINT p = VecRenderPoints(ctx)[0];
    MoveToEx(ctx->dc, p.x, p.y, nullptr);
    // LineTo leaves out its end point, so the target lies one pixel to the right: from (10, 5) to
    // (11, 5) a thin pen marks just (10, 5).
    LineTo(ctx->dc, p.x + 1, p.y);
    return 1;
}

int VecLineDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = VecTypePartOf<VecLinePart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!VecDrawProject(ctx, 2, part.pointIndexes)) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    VecDrawUsePen(ctx, pen);
    const int n = VecRenderPointCount(ctx);
    if (pen.styledWide()) DashPolyline(ctx->dc, VecRenderPoints(ctx), n);
    else Polyline(ctx->dc, VecRenderPoints(ctx), n);
    return 1;
}

int VecRectDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = VecTypePartOf<VecRectPart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!VecDrawProjectBox(ctx, part.pointIndexes)) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    if (const int r = VecDrawFillWith(ctx, record, part.brushIndex, nullptr); r != 1) return r;
    VecDrawUsePen(ctx, pen);
    const POINT* p = VecRenderPoints(ctx);
    if (pen.styledWide()) {
        // The dash walker draws lines alone, so the interior is painted first and the dashes land
        // on top of it.
        VecDrawFillWithoutOutline(ctx->dc, p, 4);
        // Polygon closes its figure but a polyline does not, so the first corner is repeated to
        // give the fourth edge.
        const POINT closed[5] = {p[0], p[1], p[2], p[3], p[0]};
        DashPolyline(ctx->dc, closed, 5);
    } else {
        Polygon(ctx->dc, p, 4);
    }
    return 1;
}

int VecRasterDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = VecTypePartOf<VecRasterPart>(record);
    if (VecDrawCullOrDot(ctx, record, -1)) return 1;
    if (!VecDrawProjectBox(ctx, part.pointIndexes)) return 1;
    VecBitmapEntry bitmap;
    if (VecPoolGetBitmap(ctx->doc, part.bitmapIndex, &bitmap) != 1) return 1;
    // A bitmap that is missing or holds no data draws nothing and still reports success, so the
    // caller sees no error from it.
    if (!(bitmap.desc.flags & KERNEL_BITMAP_HAS_DATA)) return 1;
    // The buffer holds projected points by now; the raster code also takes the stored corners, so
    // they are read again through the same indexes.
    VecVertex corners[2];
    if (VecPoolGetPoints(ctx->doc, 2, part.pointIndexes, corners) != 1) return 1;
    return VecDrawRaster(ctx->dc, corners, &bitmap.desc, record->header.rop2, &ctx->points.points, &ctx->transform,
                         &ctx->view, record->header.flags);
}
