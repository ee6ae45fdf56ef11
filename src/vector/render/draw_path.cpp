// Drawing projected PolyDraw lists as filled or outlined paths, and clip-path
// objects.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "vector/projection.h"
#include "vector/render/dash.h"
#include "vector/render/render.h"
#include "vector/types/pointlist.h"

namespace {

// Style and width of the selected pen; a pen that cannot be read is solid.
void SelectedPenStyle(HDC dc, uint32_t* style, uint32_t* width) {
    // Zeroed so that a failed read leaves style 0, which is PS_SOLID, and width 0. Style and width
    // lead both LOGPEN and EXTLOGPEN, so the same two words serve either kind of pen.
    uint32_t words[22] = {};
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    if (pen) GetObjectA(pen, sizeof words, words);
    *style = words[0];
    *width = words[1];
}

// The cubic from the current position through the next three points as
// straight segments, for a device that refuses curves.
void BezierAsLines(HDC dc, const POINT* three) {
    // The curve starts at the current position, which the lines below move, so it is read once up
    // front.
    POINT start{};
    GetCurrentPositionEx(dc, &start);
    LineTo(dc, start.x, start.y);
    const double x[4] = {double(start.x), double(three[0].x), double(three[1].x), double(three[2].x)};
    const double y[4] = {double(start.y), double(three[0].y), double(three[1].y), double(three[2].y)};
    // Ten additions of 0.1 end just below 1 in double precision, so an eleventh pass draws to
    // practically the end point. A step that reaches 1 exactly, such as 0.125, would lose that
    // last line.
    for (double t = 0; t < 1; t += 0.1) {
        const double u = 1 - t;
        const double px = u * u * u * x[0] + 3 * u * u * t * x[1] + 3 * u * t * t * x[2] + t * t * t * x[3];
        const double py = u * u * u * y[0] + 3 * u * u * t * y[1] + 3 * u * t * t * y[2] + t * t * t * y[3];
        LineTo(dc, static_cast<int>(px), static_cast<int>(py));
    }
}

// Whether a figure of the list has no close mark of its own. A figure
// ends at a move-to or at its close mark; what is drawn after a close mark
// is a figure of its own.
bool HasOpenFigure(const uint8_t* types, int n) {
    bool open = false;  // drawn since the last move or close
    for (int i = 0; types && i < n; ++i) {
        const uint8_t kind = types[i] & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) {
            if (open) return true;
            continue;
        }
        if (kind != PT_LINETO && kind != PT_BEZIERTO) continue;
        open = !(types[i] & PT_CLOSEFIGURE);
    }
    return open;
}

}  // namespace

int VecDrawReplayPoints(HDC dc, const POINT* points, const uint8_t* types, int n, int dashed) {
    if (dashed) return DashPolyDraw(dc, points, types, n);
    if (!points || !types || n <= 0) return 1;
    // A figure is closed by its own mark; what follows a close starts where
    // the closed figure did.
    POINT start = points[0];
    bool closed = false;
    for (int i = 0; i < n; ++i) {
        const uint8_t kind = types[i] & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) {
            MoveToEx(dc, points[i].x, points[i].y, nullptr);
            start = points[i];
            closed = false;
            continue;
        }
        if (kind != PT_LINETO && kind != PT_BEZIERTO) continue;
        if (closed) MoveToEx(dc, start.x, start.y, nullptr);
        if (kind == PT_LINETO) {
            LineTo(dc, points[i].x, points[i].y);
        } else {
            // A curve needs this point and the next two.
            if (i + 2 >= n) return 1;
            if (!PolyBezierTo(dc, points + i, 3)) BezierAsLines(dc, points + i);
            i += 2;
        }
        closed = types[i] & PT_CLOSEFIGURE;
        if (closed) CloseFigure(dc);
    }
    return 1;
}

int VecDrawPath(HDC dc, const POINT* points, const uint8_t* types, int n, int closed, int evenOdd,
                int fillThenOutline, int toClip) {
    bool dashed = false;
    uint32_t style = 0;
    if (!fillThenOutline) {
        uint32_t width = 0;
        SelectedPenStyle(dc, &style, &width);
        const uint32_t dash = style & PS_STYLE_MASK;
        dashed = dash >= PS_DASH && dash <= PS_DASHDOTDOT && width > 1;
        for (int i = 0; !closed && types && i < n; ++i)
            if (types[i] & PT_CLOSEFIGURE) closed = 1;
    }
    const int passes = fillThenOutline ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const bool pathMode = fillThenOutline ? pass == 0 : closed != 0;
        if (pathMode) BeginPath(dc);
        VecDrawReplayPoints(dc, points, types, n, 0);
        if (!pathMode) continue;
        EndPath(dc);
        SetPolyFillMode(dc, evenOdd ? ALTERNATE : WINDING);
        if (toClip) {
            SelectClipPath(dc, RGN_AND);
        } else if (fillThenOutline) {
            FillPath(dc);
        } else if (dashed) {
            FillPath(dc);
            VecDrawReplayPoints(dc, points, types, n, 1);
        } else if ((style & PS_STYLE_MASK) == PS_NULL) {
            FillPath(dc);
        } else if (HasOpenFigure(types, n)) {
            // The fill closes every figure, so the outline is a path of its
            // own: stroked, an open figure stays open.
            FillPath(dc);
            BeginPath(dc);
            VecDrawReplayPoints(dc, points, types, n, 0);
            EndPath(dc);
            StrokePath(dc);
        } else {
            StrokeAndFillPath(dc);
        }
        AbortPath(dc);
    }
    return 1;
}

void VecDrawClipToObject(VecRenderContext* ctx, const VecObjectRecord* record, int evenOdd) {
    HDC dc = ctx->dc;
    if (!record) {
        SelectClipRgn(dc, 0);
        return;
    }
    // A path is its own clip object: wherever it lies, it never names
    // another object by slot.
    if (record->header.type != VEC_OBJ_PATH || !(record->header.flags & VEC_OBJ_FLAG_CLIP_PATH)) return;
    const VecPathPart part = VecPathPartOf(record);
    if (part.pointCount <= 0 || !part.pointIndexes || !part.types) {
        SelectClipRgn(dc, 0);
        return;
    }
    if (VecViewProjectPoints(ctx->doc, &ctx->view, &ctx->transform, part.pointCount, part.pointIndexes, nullptr,
                             &ctx->points) != 1)
        return;
    const int n = VecRenderPointCount(ctx) < part.pointCount ? VecRenderPointCount(ctx) : part.pointCount;
    BeginPath(dc);
    VecDrawReplayPoints(dc, VecRenderPoints(ctx), part.types, n, 0);
    EndPath(dc);
    SetPolyFillMode(dc, evenOdd ? ALTERNATE : WINDING);
    const bool joins = record->header.flags & VEC_OBJ_FLAG_CLIP_UNION;
    SelectClipPath(dc, joins ? VEC_CLIP_OR : ctx->doc->renderOptions.clipCombineMode);
    AbortPath(dc);
}
