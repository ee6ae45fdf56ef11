// Drawing text objects: as GDI text in a font made for the projected box, or
// as the glyph outline, filled and outlined.
#include "vector/render/draw_text.h"

#include <cmath>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user32_draw.h"
#include "platform/runtime_heap.h"
#include "vector/geometry.h"
#include "vector/pool.h"
#include "vector/projection.h"
#include "vector/render/draw.h"
#include "vector/render/draw_steps.h"
#include "vector/render/fill.h"
#include "vector/types/text.h"
#include "vector/types/text_outline.h"

// Right wins over centre and bottom over middle when both flags are set. Middle is expressed as
// TA_BOTTOM plus half the text height for the caller to apply: a tmHeight of 17 gives 8.
void VecTextSetAlign(HDC dc, int textFlags, int tmHeight, int* halfHeight) {
    *halfHeight = 0;
    UINT align = (textFlags & VEC_TEXT_RIGHT) ? TA_RIGHT : (textFlags & VEC_TEXT_CENTRE) ? TA_CENTER : TA_LEFT;
    if (textFlags & VEC_TEXT_BOTTOM) {
        align |= TA_BOTTOM;
    } else if (textFlags & VEC_TEXT_MIDDLE) {
        align |= TA_BOTTOM;
        *halfHeight = tmHeight / 2;
    }
    SetTextAlign(dc, align);
}

// Records a "T" as a GDI path and returns its outline point nearest to (0, 0). Returns 0 without a
// DC or a readable path; a font that cannot be made gives 1 with a zero offset, so the caller
// shifts nothing.
int VecTextGlyphOrigin(const LOGFONTA* font, int* x, int* y) {
    *x = *y = 0;
    HDC dc = GetDC(0);
    if (!dc) return 0;
    SetBkMode(dc, TRANSPARENT);
    HFONT made = CreateFontIndirectA(font);
    if (!made) {
        ReleaseDC(0, dc);
        return 1;
    }
    HGDIOBJ previous = SelectObject(dc, made);
    BeginPath(dc);
    TextOutA(dc, 0, 0, "T", 1);
    EndPath(dc);
    // Curves become line segments, so the search compares points on the outline and no Bézier
    // control points.
    FlattenPath(dc);
    // A size of 0 only asks for the point count; the second call must return the same count before
    // the arrays are used.
    const int count = GetPath(dc, nullptr, nullptr, 0);
    int found = 0;
    if (count > 0) {
        auto* points = static_cast<POINT*>(RuntimeAlloc(static_cast<size_t>(count) * sizeof(POINT)));
        auto* types = static_cast<BYTE*>(RuntimeAlloc(static_cast<size_t>(count)));
        if (points && types && GetPath(dc, points, types, count) == count) {
            double best = 0;
            for (int i = 0; i < count; ++i) {
                const double d = std::hypot(static_cast<double>(points[i].x), static_cast<double>(points[i].y));
                if (i == 0 || d < best) {
                    best = d;
                    *x = points[i].x;
                    *y = points[i].y;
                }
            }
            found = 1;
        }
        RuntimeFree(points);
        RuntimeFree(types);
    }
    SelectObject(dc, previous);
    DeleteObject(made);
    ReleaseDC(0, dc);
    return found;
}

// Each line starts one step further along the direction perpendicular to the text. The angle is in
// radians: at 0 the step goes straight down, at a quarter turn it goes to the right, because the
// text then runs upwards.
void VecTextOutLines(HDC dc, POINT origin, const char* text, int tmHeight, int halfHeight, double angle) {
    const double step = static_cast<double>(tmHeight) + halfHeight;
    const double dx = step * std::sin(angle), dy = step * std::cos(angle);
    SetTextCharacterExtra(dc, 0);
    int line = 0;
    const char* p = text;
    while (*p) {
        if (*p == '\n' || *p == '\r') {
            // Only '\n' advances the line, so "\r\n" counts once.
            line += *p == '\n';
            ++p;
            continue;
        }
        const char* start = p;
        while (*p && *p != '\n' && *p != '\r') ++p;
        ExtTextOutA(dc, VecSaturateToInt(origin.x + line * dx), VecSaturateToInt(origin.y + line * dy), 0, nullptr,
                    start, static_cast<UINT>(p - start), nullptr);
    }
}

namespace {

constexpr int kSelectedUnderline = 1;

int DrawGdiText(VecRenderContext* ctx, VecObjectRecord* r, const VecTextPart& p) {
    VecFont font;
    // A bad font index is reported as an error, while a font that cannot be selected or an anchor
    // that cannot be read ends below with 1, leaving the text out and the render running.
    if (VecPoolCopyFont(ctx->doc, p.fontIndex, &font) != 1) return VEC_ERR_BAD_FONT;
    if (ctx->selectedPass) font.font.lfUnderline = kSelectedUnderline;
    SetTextColor(ctx->dc, ctx->penDesc.color);
    const double turn = static_cast<int>(VecTextFoldZ(ctx->transform.rotation.z));
    // Font angles are tenths of a degree. The stored angle already is, the view's turn is in whole
    // degrees: 450 with a turn of 30.9 gives 450 + 300 = 750.
    const int escapement = VecSaturateToInt(p.angle + 10.0 * turn);
    font.font.lfEscapement = font.font.lfOrientation = escapement;
    if (!VecDrawSelectFont(ctx, &font, p.width, p.height)) return 1;
    TEXTMETRICA tm{};
    GetTextMetricsA(ctx->dc, &tm);
    int halfHeight = 0;
    VecTextSetAlign(ctx->dc, p.textFlags, tm.tmHeight, &halfHeight);
    VecVertex anchor;
    if (VecPoolGetPoint(ctx->doc, p.pointIndex, &anchor) != 1) return 1;
    POINT pos = VecViewProjectThrough(&ctx->view, &ctx->transform, anchor);
    int lineCount = 0;
    for (const char* c = p.text; *c; ++c) lineCount += *c == '\n';
    if (p.textFlags & VEC_TEXT_GLYPH_ORIGIN) {
        int gx, gy;
        if (VecTextGlyphOrigin(&font.font, &gx, &gy) == 1) {
            pos.x -= gx;
            pos.y -= gy;
        }
    }
    // Turned text needs its bounds renewed before the two corners are projected below.
    if (p.angle != 0) VecTextUpdateBounds(ctx->doc, r);
    const POINT hi = VecViewProjectThrough(&ctx->view, &ctx->transform, r->boundsMax),
                lo = VecViewProjectThrough(&ctx->view, &ctx->transform, r->boundsMin);
    // Projection can swap the corners, so the smaller coordinate is taken on each axis.
    const LONG left = hi.x < lo.x ? hi.x : lo.x, top = hi.y < lo.y ? hi.y : lo.y;
    POINT origin = pos;
    UINT align = TA_BASELINE;
    switch (p.textFlags & VEC_TEXT_ALIGN_MASK) {
        case 0: align = TA_LEFT | TA_TOP; break;
        case VEC_TEXT_RIGHT: align = TA_RIGHT; break;
        case VEC_TEXT_CENTRE: align = TA_CENTER; break;
        case VEC_TEXT_BOTTOM:
        case VEC_TEXT_BOTTOM | VEC_TEXT_RIGHT:
        case VEC_TEXT_BOTTOM | VEC_TEXT_CENTRE:
            align = TA_BOTTOM;
            // The first line is raised by one text height per newline: two newlines at height 16
            // start 32 pixels higher, which puts the last line at the bottom.
            origin = POINT{left, VecSaturateToInt((top > pos.y ? top : pos.y) - static_cast<double>(lineCount) * tm.tmHeight)};
            break;
        case VEC_TEXT_MIDDLE | VEC_TEXT_CENTRE:
            align = TA_CENTER | TA_BASELINE;
            origin.y = pos.y + tm.tmDescent / 2;
            break;
        default: origin = POINT{left, pos.y + tm.tmDescent / 2}; break;
    }
    SetTextAlign(ctx->dc, align);
    // The escapement goes from tenths of a degree to radians: 900 becomes about 1.5714.
    VecTextOutLines(ctx->dc, origin, p.text, tm.tmHeight, halfHeight, font.font.lfEscapement * 0.1 * 0.01746031746031746);
    return 1;
}

}  // namespace

// Chooses between GDI text and the glyph outline. A return of 1 also covers text with nothing to
// show; other values are failures from the pool or the outline step.
int VecTextDraw(VecRenderContext* ctx, VecObjectRecord* r) {
    VecTextPart p = VecTextPartOf(r);
    if (!p.outline && !p.text) return 1;
    const VecVertex& turn = ctx->transform.rotation;
    if (!p.outline && (turn.x != 0 || turn.y != 0 || turn.z != 0 || ctx->doc->camera.theta != 0 ||
                       ctx->doc->camera.phi != 0)) {
        if (const int result = VecTextForceOutline(ctx->doc, r, &p); result != 1) return result;
    }
    if (p.outline && !VecDrawProjectList(ctx, p.outline)) return 1;
    VecDrawPen pen;
    if (const int result = VecDrawFetchPen(ctx, r, p.penIndex, &pen); result != 1) return result;
    // True as well whenever there is no outline, which is what lets the other branches read
    // p.outline without a test.
    const bool gdiText = (ctx->doc->stateFlags & VEC_STATE_GDI_TEXT) || !p.outline;
    VecBrush brush;
    int result;
    if (VecDrawFetchBrush(ctx, r, p.brushIndex, &brush, &result)) {
        if (gdiText) VecDrawSelectBrush(ctx, &brush, ctx->selectedPass, &ctx->doc->selection);
        else VecDrawFill(ctx, &brush, ctx->selectedPass, &ctx->doc->selection, r->header.flags, p.outline->types);
    } else if (result != 1) {
        return result;
    }
    // The pen is selected after the fill, because a pattern fill selects the pattern's own pen in
    // the same DC.
    VecDrawUsePen(ctx, pen);
    if (!gdiText) {
        // The smaller count keeps the path within both the projected points and the outline's
        // list.
        const int n = VecRenderPointCount(ctx) < p.outline->count ? VecRenderPointCount(ctx) : p.outline->count;
        VecDrawPath(ctx->dc, VecRenderPoints(ctx), p.outline->types, n, 1, 0,
                    r->header.flags & VEC_OBJ_FLAG_FILL_THEN_OUTLINE, 0);
        return 1;
    }
    if (!p.text) return 1;
    return DrawGdiText(ctx, r, p);
}
