// The Draw operation of every object type built so far. Each follows one
// order: cull, project, pen, brush, select the pen, draw.
#include "vector/types/draw.h"

#include <cstring>

#include "base/codes.h"
#include "platform/gdi/gdi.h"
#include "vector/document.h"
#include "vector/render/dash.h"
#include "vector/render/fill.h"
#include "vector/render/raster.h"
#include "vector/render/render.h"
#include "vector/types/clone.h"
#include "vector/types/curved.h"
#include "vector/types/ops.h"
#include "vector/types/pointlist.h"
#include "vector/types/spline_draw.h"

namespace {

// Copies the part out of the record's bytes, so its alignment does not matter. Part must be the
// struct that belongs to the record's type, since nothing here checks it.
template <typename Part>
Part PartOf(const VecObjectRecord* record) {
    Part part;
    std::memcpy(&part, record->typePart, sizeof part);
    return part;
}

// The pen the object draws with: its own, unless a clone's stays selected.
struct Pen {
    VecPen record{};
    bool fetched = false;
    // False when no pen was fetched. An object drawn with a clone's pen therefore goes through the
    // plain GDI calls and not the dash walker.
    bool styledWide() const { return fetched && VecPenIsStyledWide(&record); }
};

// Returns 1 in two cases: the pen was read, or the object is to use the one a clone has selected.
// Only fetched tells them apart, so callers test the result for errors and leave the rest to
// SelectPen and styledWide.
int FetchPen(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, Pen* pen) {
    if (!ctx->usePen && !(record->header.flags & VEC_OBJ_FLAG_OWN_PEN)) return 1;
    const int result = VecPoolGetPen(ctx->doc, index, &pen->record);
    pen->fetched = result == 1;
    return result;
}

// Separate from FetchPen so that a handler can fail on a bad pen before it has drawn anything, and
// select the pen after the fill. Without a fetched pen it leaves the clone's pen selected.
void SelectPen(VecRenderContext* ctx, const Pen& pen) {
    if (pen.fetched) VecDrawSelectPen(ctx, &pen.record, ctx->selectedPass, &ctx->doc->selection, 0);
}

// False has two meanings, told apart by result: 1 means that the brush already selected by a clone
// is to be used, anything else is a pool error.
bool Fetch(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, VecBrush* brush, int* result) {
    *result = 1;
    if (!ctx->useBrush && !(record->header.flags & VEC_OBJ_FLAG_OWN_BRUSH)) return false;
    *result = VecPoolGetBrush(ctx->doc, index, brush, nullptr, nullptr);
    return *result == 1;
}

// Returns 1 when there is no brush of the object's own to fill with; the shape is then drawn with
// the one already selected.
int Fill(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, const uint8_t* types) {
    VecBrush brush;
    int result;
    if (Fetch(ctx, record, index, &brush, &result))
        VecDrawFill(ctx, &brush, ctx->selectedPass, &ctx->doc->selection, record->header.flags, types);
    return result;
}

// Projects pool points; false when nothing is to be drawn.
bool Project(VecRenderContext* ctx, int n, const int32_t* indexes) {
    if (n <= 0) return false;
    // The projected points are left in ctx->points, where the handlers fetch them through
    // VecRenderPoints. The next projection replaces them.
    return VecViewProjectPoints(ctx->doc, &ctx->view, &ctx->transform, n, indexes, nullptr, &ctx->points) == 1 &&
           ctx->points.pointsInFront && VecRenderPointCount(ctx) > 0;
}

// The same for points that are not in the pool, such as a curved object's outline. A missing or
// empty outline counts as nothing to draw.
bool ProjectVertices(VecRenderContext* ctx, const VecPathList* list) {
    if (!list || list->count <= 0 || !list->points) return false;
    return VecViewProjectPoints(ctx->doc, &ctx->view, &ctx->transform, list->count, nullptr, list->points,
                                &ctx->points) == 1 &&
           ctx->points.pointsInFront && VecRenderPointCount(ctx) > 0;
}

// Two stored corners become four projected ones. Exactly four are required because VecRectDraw
// reads p[0] to p[3].
bool ProjectBox(VecRenderContext* ctx, const int32_t indexes[2]) {
    return VecViewProjectBox(ctx->doc, &ctx->view, &ctx->transform, indexes, nullptr, &ctx->points) == 1 &&
           ctx->points.pointsInFront && VecRenderPointCount(ctx) == 4;
}

// Fills without an outline: the dash walker draws that.
void FillWithoutOutline(HDC dc, const POINT* points, int n) {
    // With a null pen Polygon paints the inside but no border. If the pen cannot be created, the
    // polygon is drawn with whatever pen is selected.
    HPEN none = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ previous = none ? SelectObject(dc, none) : 0;
    Polygon(dc, points, n);
    if (none) {
        // GDI does not delete a pen that is still selected, so the earlier one goes back first.
        SelectObject(dc, previous);
        DeleteObject(none);
    }
}

int VecVertexDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = PartOf<VecVertexPart>(record);
    // Also ends the drawing when the object has been reduced to a dot. Being culled is a success,
    // so the result is 1.
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!Project(ctx, 1, &part.pointIndex)) return 1;
    Pen pen;
    if (const int r = FetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    SelectPen(ctx, pen);
    const POINT p = VecRenderPoints(ctx)[0];
    MoveToEx(ctx->dc, p.x, p.y, nullptr);
    // LineTo leaves out its end point, so a line to the next pixel on the right marks just the
    // vertex itself.
    LineTo(ctx->dc, p.x + 1, p.y);
    return 1;
}

int VecLineDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = PartOf<VecLinePart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!Project(ctx, 2, part.pointIndexes)) return 1;
    Pen pen;
    if (const int r = FetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    SelectPen(ctx, pen);
    // The count after projection is used, not the two points of the record.
    const int n = VecRenderPointCount(ctx);
    if (pen.styledWide()) DashPolyline(ctx->dc, VecRenderPoints(ctx), n);
    else Polyline(ctx->dc, VecRenderPoints(ctx), n);
    return 1;
}

int VecRectDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = PartOf<VecRectPart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!ProjectBox(ctx, part.pointIndexes)) return 1;
    Pen pen;
    // The pen is read before the fill, so a bad pen index ends the call with nothing painted.
    if (const int r = FetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    if (const int r = Fill(ctx, record, part.brushIndex, nullptr); r != 1) return r;
    SelectPen(ctx, pen);
    const POINT* p = VecRenderPoints(ctx);
    if (pen.styledWide()) {
        FillWithoutOutline(ctx->dc, p, 4);
        // A polyline does not close itself, so the first corner is repeated as the fifth point.
        // Polygon in the other branch adds the closing edge on its own.
        const POINT closed[5] = {p[0], p[1], p[2], p[3], p[0]};
        DashPolyline(ctx->dc, closed, 5);
    } else {
        Polygon(ctx->dc, p, 4);
    }
    return 1;
}

int VecRasterDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = PartOf<VecRasterPart>(record);
    // A raster has no pen, hence -1.
    if (VecDrawCullOrDot(ctx, record, -1)) return 1;
    if (!ProjectBox(ctx, part.pointIndexes)) return 1;
    VecBitmapEntry bitmap;
    // A bitmap that cannot be read, or one without data, leaves a gap in the picture; it does not
    // stop the drawing of the objects after it.
    if (VecPoolGetBitmap(ctx->doc, part.bitmapIndex, &bitmap) != 1) return 1;
    if (!(bitmap.desc.flags & KERNEL_BITMAP_HAS_DATA)) return 1;
    // The corners are passed as they are stored, together with the transform and the view. The
    // projected points go along separately.
    VecVertex corners[2];
    if (VecPoolGetPoints(ctx->doc, 2, part.pointIndexes, corners) != 1) return 1;
    return VecDrawRaster(ctx->dc, corners, &bitmap.desc, record->header.rop2, &ctx->points.points, &ctx->transform,
                         &ctx->view, record->header.flags);
}

int VecPolylineDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = PartOf<VecPolylinePart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!Project(ctx, part.pointCount, part.pointIndexes)) return 1;
    Pen pen;
    if (const int r = FetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    SelectPen(ctx, pen);
    const int n = VecRenderPointCount(ctx);
    const POINT* p = VecRenderPoints(ctx);
    if (record->header.type == VEC_OBJ_POLYLINE) {
        if (pen.styledWide()) DashPolyline(ctx->dc, p, n);
        else Polyline(ctx->dc, p, n);
    } else {
        // Only whole cubic pieces: a stored count need not be 1 + 3k.
        const int whole = n >= 4 ? 1 + (n - 1) / 3 * 3 : 0;
        // PolyBezier needs a start point and three more for each piece. Nine points give 1 + 8 / 3
        // * 3 = 7, so the last two are dropped; fewer than four give 0 and nothing is drawn.
        if (pen.styledWide()) DashPolyBezier(ctx->dc, p, whole);
        else if (whole) PolyBezier(ctx->dc, p, static_cast<DWORD>(whole));
    }
    return 1;
}

int VecPolygonDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = PartOf<VecPolygonPart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!Project(ctx, part.pointCount, part.pointIndexes)) return 1;
    Pen pen;
    if (const int r = FetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    // The fill rule is in force before the fill, which may clip to the shape.
    const int savedMode = GetPolyFillMode(ctx->dc);
    // From here to the restore at the end there must be no early return, or the device context
    // would keep this polygon's fill rule. That is why a failed fill is carried in result.
    SetPolyFillMode(ctx->dc, part.fillMode);
    int result = Fill(ctx, record, part.brushIndex, nullptr);
    if (result == 1) {
        SelectPen(ctx, pen);
        const int n = VecRenderPointCount(ctx);
        const POINT* p = VecRenderPoints(ctx);
        if (pen.styledWide()) {
            FillWithoutOutline(ctx->dc, p, n);
            DashPolyline(ctx->dc, p, n);
            // The closing edge starts at the last vertex, wherever the
            // pattern left the current position.
            MoveToEx(ctx->dc, p[n - 1].x, p[n - 1].y, nullptr);
            // DashPolyline has drawn the edges between neighbouring vertices; the one from the
            // last back to the first is still missing and is added here.
            DashLineTo(ctx->dc, p[0].x, p[0].y);
        } else {
            Polygon(ctx->dc, p, n);
        }
    }
    SetPolyFillMode(ctx->dc, savedMode);
    return result;
}

// A plain brush whose style word is all ones asks for the effects library's
// gradient over the path's bounds instead of a fill.
bool IsEffectsGradientMarker(const VecBrush& brush) {
    return brush.kind == VEC_BRUSH_GDI && brush.gdi.lbStyle == 0xFFFFFF;
}

// Takes the vertex by value, so transforming it in place does not alter the bounds it was copied
// from. The object transform comes before the view's projection.
POINT ProjectVertex(VecRenderContext* ctx, VecVertex v) {
    VecTransformApply(&ctx->transform, &v, &v);
    POINT d;
    VecViewProject(&ctx->view, &d, &v);
    return d;
}

// The gradient runs from the brush's colour to its hatch word, clipped to the
// path; a missing library draws nothing.
void EffectsGradientOver(VecRenderContext* ctx, const VecObjectRecord* record, const VecBrush& brush) {
    // The clip has to be set before the gradient, which covers the whole box between the two
    // projected corners of the bounds and would otherwise spill outside the shape.
    VecDrawClipToObject(ctx, record, record->header.flags & VEC_OBJ_FLAG_EVEN_ODD);
    VecDrawEffectsGradient(ctx->dc, ProjectVertex(ctx, record->boundsMin), ProjectVertex(ctx, record->boundsMax),
                           brush.gdi.lbColor, brush.gdi.lbHatch);
    // A null record ends the clip, so that later objects are not cut to this path.
    VecDrawClipToObject(ctx, nullptr, 0);
}

// Besides drawing, this handler sets or ends the clip. A path that acts as a clip is not culled,
// because skipping it would change how the objects after it are drawn.
int VecPathDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const VecPathPart part = VecPathPartOf(record);
    const int flags = record->header.flags;
    const bool clip = flags & VEC_OBJ_FLAG_CLIP_PATH;
    const bool havePoints = part.pointCount > 0 && part.pointIndexes && part.types;
    // A path without points draws nothing but still sets or ends the clip.
    if (!clip && havePoints && VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    VecDrawClipToObject(ctx, record, flags & VEC_OBJ_FLAG_EVEN_ODD);
    if (!havePoints || !Project(ctx, part.pointCount, part.pointIndexes)) return 1;
    // Projection may give a count other than the stored one. Taking the smaller keeps the loop
    // over the points from running past the end of either array.
    const int n = VecRenderPointCount(ctx) < part.pointCount ? VecRenderPointCount(ctx) : part.pointCount;
    // One closed figure is enough to count the whole path as closed. An open path gets no
    // VecDrawFill unless its brush is a custom pattern.
    bool closed = false;
    for (int i = 0; i < part.pointCount; ++i)
        if (part.types[i] & 1) closed = true;
    Pen pen;
    if (const int r = FetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    VecBrush brush;
    int result;
    if (Fetch(ctx, record, part.brushIndex, &brush, &result)) {
        if (IsEffectsGradientMarker(brush)) {
            // A hollow brush keeps VecDrawPath from painting the inside; the gradient is laid over
            // the path after that.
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
    SelectPen(ctx, pen);
    VecDrawPath(ctx->dc, VecRenderPoints(ctx), part.types, n, 0, flags & VEC_OBJ_FLAG_EVEN_ODD,
                flags & VEC_OBJ_FLAG_FILL_THEN_OUTLINE, 0);
    // The brush is read again because the gradient must come last, after the path has been drawn.
    if (Fetch(ctx, record, part.brushIndex, &brush, &result) && IsEffectsGradientMarker(brush))
        EffectsGradientOver(ctx, record, brush);
    return 1;
}

int VecSplineDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const auto part = PartOf<VecSplinePart>(record);
    if (VecDrawCullOrDot(ctx, record, part.penIndex)) return 1;
    if (!Project(ctx, part.pointCount, part.pointIndexes)) return 1;
    Pen pen;
    if (const int r = FetchPen(ctx, record, part.penIndex, &pen); r != 1) return r;
    SelectPen(ctx, pen);
    const int n = VecRenderPointCount(ctx);
    // Both curve routines are skipped below three projected points, and the object counts as
    // drawn.
    if (n < 3) return 1;
    const int dashed = pen.styledWide() ? 1 : 0;
    // The flag chooses between two different curves through the same projected points, so it
    // changes the shape and not just the quality.
    if (part.splineFlags & VEC_SPLINE_QUADRATIC) VecSplineDrawBSpline(ctx->dc, VecRenderPoints(ctx), n, dashed);
    else VecSplineDrawNatural(ctx->dc, VecRenderPoints(ctx), n, dashed);
    return 1;
}

// Curved parts begin with the centre's and the pen's index; the filled kinds
// keep their brush's next.
int32_t CurvedPen(const VecObjectRecord* record) {
    // Byte 4 follows the 4-byte index of the centre. This must match the order in which
    // WriteFields in curved.cpp packs the part.
    int32_t pen;
    std::memcpy(&pen, record->typePart + 4, sizeof pen);
    return pen;
}
// Valid only for types with a brush. In an arc's part byte 8 is where the radius begins, so
// VecArcDraw must not call this.
int32_t CurvedBrush(const VecObjectRecord* record) {
    int32_t brush;
    std::memcpy(&brush, record->typePart + 8, sizeof brush);
    return brush;
}

// Serves ellipse, circle, pie and chord, which all have a brush and an outline ready to draw. The
// radii and angles are not looked at; the shape on screen is the stored outline.
int VecEllipseDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const int32_t penIndex = CurvedPen(record);
    if (VecDrawCullOrDot(ctx, record, penIndex)) return 1;
    const VecPathList* outline = VecCurvedOutline(record);
    if (!ProjectVertices(ctx, outline)) return 1;
    Pen pen;
    if (const int r = FetchPen(ctx, record, penIndex, &pen); r != 1) return r;
    if (const int r = Fill(ctx, record, CurvedBrush(record), outline->types); r != 1) return r;
    SelectPen(ctx, pen);
    // The outline's types are read side by side with the projected points, so the count may not
    // exceed either array.
    const int n = VecRenderPointCount(ctx) < outline->count ? VecRenderPointCount(ctx) : outline->count;
    VecDrawPath(ctx->dc, VecRenderPoints(ctx), outline->types, n, 1, 0,
                record->header.flags & VEC_OBJ_FLAG_FILL_THEN_OUTLINE, 0);
    return 1;
}

// Draws the outline as bare cubic pieces and ignores its types, so the close mark the outline
// carries has no effect and the arc stays open.
int VecArcDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const int32_t penIndex = CurvedPen(record);
    if (VecDrawCullOrDot(ctx, record, penIndex)) return 1;
    if (!ProjectVertices(ctx, VecCurvedOutline(record))) return 1;
    Pen pen;
    if (const int r = FetchPen(ctx, record, penIndex, &pen); r != 1) return r;
    SelectPen(ctx, pen);
    const int n = VecRenderPointCount(ctx);
    const int whole = n >= 4 ? 1 + (n - 1) / 3 * 3 : 0;
    if (pen.styledWide()) DashPolyBezier(ctx->dc, VecRenderPoints(ctx), whole);
    else if (whole) PolyBezier(ctx->dc, VecRenderPoints(ctx), static_cast<DWORD>(whole));
    return 1;
}

// Sets both flags to 1 first, so that an override of an enclosing clone does not linger where this
// one has none. A flag drops to 0 only after the pool has delivered the pen or brush, and members
// then keep what is selected here unless they carry their own-pen or own-brush flag.
int CloneSelectOverrides(VecRenderContext* ctx, const VecCloneTypePart& part) {
    ctx->usePen = ctx->useBrush = 1;
    if (part.cloneFlags & VEC_CLONE_OWN_PEN) {
        VecPen pen;
        const int r = VecPoolGetPen(ctx->doc, part.penIndex, &pen);
        if (r != 1) return r;
        ctx->usePen = 0;
        VecDrawSelectPen(ctx, &pen, ctx->selectedPass, &ctx->doc->selection, 0);
    }
    if (part.cloneFlags & VEC_CLONE_OWN_BRUSH) {
        VecBrush brush;
        const int r = VecPoolGetBrush(ctx->doc, part.brushIndex, &brush, nullptr, nullptr);
        if (r != 1) return r;
        ctx->useBrush = 0;
        VecDrawSelectBrush(ctx, &brush, ctx->selectedPass, &ctx->doc->selection);
    }
    return 1;
}

// Draws the live slots in ascending order, so later members lie on top of earlier ones. The first
// member that fails ends the loop, and its code goes back through the clone.
int DrawMembers(VecRenderContext* ctx, int groupIndex) {
    VecContainer* group = VecGroupAt(ctx->doc, groupIndex);
    if (!group) return VEC_ERR_NO_GROUP;
    int result = 1;
    for (int s = 0; s < group->objects.used && result == 1; ++s) {
        // Slots of removed objects stay in the array and have to be passed over.
        if (!VecSlotArrayIsLive(&group->objects, s)) continue;
        result = VecDrawObject(ctx, static_cast<VecObjectRecord*>(VecSlotArrayGet(&group->objects, s)));
    }
    return result;
}

int VecCloneDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    if (VecDrawCullOrDot(ctx, record, -1)) return 1;
    // Only a cycle of clones nests this deep.
    if (ctx->cloneDepth >= VEC_CLONE_MAX_DEPTH) return FLT_ERR_BAD_ARGUMENT;
    const VecCloneTypePart part = VecClonePartOf(record);
    VecTransform placement;
    // Done before the depth is raised or the context changed, so a failure can return straight
    // away.
    int result = VecCloneBuildTransform(ctx->doc, part, &placement);
    if (result != 1) return result;
    // From here on the context is altered, and every path must run through the restoring lines
    // below; errors are therefore kept in result.
    ++ctx->cloneDepth;
    // A copy is needed both to restore the matrix afterwards and to serve as the input of a
    // multiplication that writes to the original.
    const VecMatrix4 saved = ctx->transform.matrix;
    VecMatrixMultiply(&ctx->transform.matrix, &saved, &placement.matrix);
    const int savedPass = ctx->selectedPass;
    // Only the outermost clone decides whether its members are drawn as selected. Clones inside it
    // keep that choice, whatever their own flag says.
    if (ctx->cloneDepth == 1) ctx->selectedPass = record->header.flags & VEC_OBJ_FLAG_SELECTED;
    // A nested clone applies its own pen and brush only when its flag asks for it; otherwise those
    // of the enclosing clone stay in force.
    const bool overrides = ctx->cloneDepth == 1 || (part.cloneFlags & VEC_CLONE_NESTED_OVERRIDES);
    if (overrides) result = CloneSelectOverrides(ctx, part);
    if (result == 1) result = DrawMembers(ctx, part.groupIndex);
    ctx->transform.matrix = saved;
    ctx->selectedPass = savedPass;
    // Also undoes overrides that were half applied, for instance when the pen was selected but
    // reading the brush failed.
    if (overrides) ctx->usePen = ctx->useBrush = 1;
    --ctx->cloneDepth;
    return result;
}

}  // namespace

// Fills in the draw entries for the types named here and leaves the others in the table alone.
// VecEllipseDraw may be given only to types whose part has a brush word, which is why the two arcs
// have a handler of their own.
void VecDrawHandlersRegister(VecObjectOps& o) {
    o.draw[VEC_OBJ_VERTEX] = VecVertexDraw;
    o.draw[VEC_OBJ_LINE] = VecLineDraw;
    o.draw[VEC_OBJ_RECTANGLE] = VecRectDraw;
    o.draw[VEC_OBJ_POLYLINE] = o.draw[VEC_OBJ_POLYBEZIER] = VecPolylineDraw;
    o.draw[VEC_OBJ_POLYGON] = VecPolygonDraw;
    o.draw[VEC_OBJ_ELLIPSE] = o.draw[VEC_OBJ_CIRCLE] = VecEllipseDraw;
    o.draw[VEC_OBJ_PIE] = o.draw[VEC_OBJ_CHORD] = VecEllipseDraw;
    o.draw[VEC_OBJ_ARC] = o.draw[VEC_OBJ_ELLIPSE_ARC] = VecArcDraw;
    o.draw[VEC_OBJ_PATH] = VecPathDraw;
    o.draw[VEC_OBJ_RASTER] = VecRasterDraw;
    o.draw[VEC_OBJ_CLONE] = VecCloneDraw;
    o.draw[VEC_OBJ_SPLINE] = VecSplineDraw;
}
