// The GDI renderer: set-up and release of the device context, the two draw
// passes, culling, and the pen, brush and palette selection Draw handlers use.
#include "vector/render/render.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/codes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user32_draw.h"
#include "vector/geometry.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/projection.h"
#include "vector/readback.h"
#include "vector/render/draw.h"
#include "vector/slot_array.h"
#include "vector/store.h"

namespace {

// Draws a vector document through GDI: the device context is readied, the unselected objects are
// drawn, then the selected ones on top, and the caller's state is put back. One render context
// travels through it all, carrying the transform, the view, the saved GDI state and the pen and
// brush now selected. Each object passes through a table of draw routines indexed by its type, and
// a result other than 1 ends the drawing. Pens and brushes are kept beside a description of
// themselves, so a run of like objects reuses one GDI object. Begin must come before any drawing
// and End after it.
constexpr uint32_t kMaxPenWidth = 1u << 20;

// Puts the caller's object back before deleting ours, because GDI does not delete a pen or brush
// that is still selected. A null handle on either side skips its half.
void SelectBack(HDC dc, HGDIOBJ saved, HGDIOBJ own) {
    if (saved) SelectObject(dc, saved);
    if (own && own != saved) DeleteObject(own);
}

// Pixels per document unit across the viewport.
double PixelsPerUnit(const VectorDocument* doc) {
    // A viewport 800 pixels wide over an extent of 400 units gives 2.0. An extent of zero, or one
    // that is not finite, gives 1.0 in place of a division that has no usable answer.
    const double extent = doc->pool.extentMax.x - doc->pool.extentMin.x;
    const double width = static_cast<double>(doc->viewport.right) - doc->viewport.left;
    if (extent == 0 || !std::isfinite(extent)) return 1.0;
    return width / extent;
}

// The device pen width of a document width; never below one pixel.
uint32_t DeviceWidth(const VecRenderContext* ctx, uint32_t width) {
    // The 0.5 rounds to nearest: at 2 pixels per unit and scale 1, width 3 gives 6.5 and is cut to
    // 6.
    const double w = ctx->pixelsPerUnit * ctx->transform.scale.x * static_cast<double>(width) + 0.5;
    // NaN, infinity and the negative result of a mirrored scale must be caught before the cast,
    // which is undefined for values an unsigned integer cannot hold.
    if (!std::isfinite(w) || w < 1) return 1;
    if (w > kMaxPenWidth) return kMaxPenWidth;
    return static_cast<uint32_t>(w);
}

}  // namespace

// The distance is the sum of the three channel differences. Colour (10,0,0) against black and
// (255,0,0) scores 10 and 245, so black is taken. Without entries, or when the colour is already a
// palette index, it comes back unchanged.
COLORREF VecPaletteNearestColour(COLORREF colour, const PALETTEENTRY* entries, int count) {
    if (!entries || count <= 0 || (colour & PALETTEINDEX_FLAG)) return colour;
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // The largest possible sum is 765, so the first entry always replaces this starting value.
    int best = 0, bestSum = 1 << 30;
    for (int i = 0; i < count && i < 256; ++i) {
        const int sum = std::abs(entries[i].peRed - r) + std::abs(entries[i].peGreen - g) +
                        std::abs(entries[i].peBlue - b);
        // The strict comparison keeps the lowest index among equally near entries.
        if (sum < bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return RGB(entries[best].peRed, entries[best].peGreen, entries[best].peBlue);
}

bool VecPenIsStyledWide(const VecPen* pen) {
    const UINT style = static_cast<UINT>(pen->style) & PS_STYLE_MASK;
    return style >= PS_DASH && style <= PS_DASHDOTDOT && pen->width > 1;
}

// Fills in everything the draw routines read from the context. Each SelectObject or Set call here
// also yields the caller's value, which must be kept for VecRenderEnd, so none of them may run
// twice without an End between.
void VecRenderBegin(VecRenderContext* ctx, int erase) {
    HDC dc = ctx->dc;
    VectorDocument* doc = ctx->doc;
    ctx->cloneDepth = 0;
    VecDocBuildTransform(&ctx->transform, doc);
    VecTransformBuildInverse(&ctx->transform);
    VecViewBuildFromDoc(&ctx->view, doc);
    VecViewBuildInverse(&ctx->view);

    // The current mode is kept twice: one copy follows what is set during drawing, the other is
    // for the way back.
    ctx->rop2 = ctx->savedRop2 = GetROP2(dc);
    ctx->savedBkColor = SetBkColor(dc, doc->background);
    ctx->savedTextColor = GetTextColor(dc);
    ctx->savedBkMode = GetBkMode(dc);

    // The descriptions only count once an own object exists: the first
    // selection of each kind always creates one.
    ctx->savedPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    ctx->pen = 0;
    std::memset(&ctx->penDesc, 0, sizeof ctx->penDesc);
    ctx->savedBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    ctx->brush = 0;
    std::memset(&ctx->brushDesc, 0, sizeof ctx->brushDesc);

    ctx->paletteColours = nullptr;
    ctx->paletteCount = 0;
    // The palette is read before the erase because the background brush is already matched against
    // it.
    if (doc->palette) {
        const UINT n = GetPaletteEntries(doc->palette, 0, 256, ctx->paletteEntries);
        if (n > 0) {
            ctx->paletteColours = ctx->paletteEntries;
            ctx->paletteCount = n > 256 ? 256 : static_cast<int>(n);
        }
    }
    if (erase) {
        const RECT viewport = doc->viewport;
        HBRUSH background =
            CreateSolidBrush(VecPaletteNearestColour(doc->background, ctx->paletteColours, ctx->paletteCount));
        if (background) {
            FillRect(dc, &viewport, background);
            DeleteObject(background);
        }
    }
    // The buffer starts empty and grows by at least 360 points at a time.
    VecSlotArrayInit(&ctx->points.points, sizeof(POINT), 360, VEC_FREE_SLOT_MARKER);
    ctx->points.pointsInFront = 1;
    SetBkMode(dc, TRANSPARENT);
    ctx->savedFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ctx->font = 0;
    std::memset(&ctx->fontDesc, 0, sizeof ctx->fontDesc);
    ctx->pixelsPerUnit = PixelsPerUnit(doc);
    // Clip paths change the clip; the caller gets its own back.
    ctx->savedClip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn answers 1 only when the context really has a clip region. Otherwise the handle is
    // dropped, and the null left here later tells SelectClipRgn to remove any clip set while
    // drawing.
    if (ctx->savedClip && GetClipRgn(dc, ctx->savedClip) != 1) {
        DeleteObject(ctx->savedClip);
        ctx->savedClip = 0;
    }
}

// Undoes VecRenderBegin, so it has to run once for each Begin, also after a pass that failed.
void VecRenderEnd(VecRenderContext* ctx) {
    HDC dc = ctx->dc;
    VecSlotArrayFree(&ctx->points.points);
    // The caller's objects go back even when none of ours replaced them.
    SelectBack(dc, ctx->savedPen, ctx->pen);
    SelectBack(dc, ctx->savedBrush, ctx->brush);
    SelectBack(dc, ctx->savedFont, ctx->font);
    // The handles are cleared because their objects are gone; a stale one would make the caches
    // compare against a deleted object.
    ctx->pen = 0;
    ctx->brush = 0;
    ctx->font = 0;
    SetBkColor(dc, ctx->savedBkColor);
    SetTextColor(dc, ctx->savedTextColor);
    SetBkMode(dc, ctx->savedBkMode);
    SetROP2(dc, ctx->savedRop2);
    // SelectClipRgn works on a copy of the region, which is why ours can be deleted right after.
    SelectClipRgn(dc, ctx->savedClip);
    if (ctx->savedClip) DeleteObject(ctx->savedClip);
    ctx->savedClip = 0;
}

// Draws the objects whose selected flag matches the pass, by layer and then by slot, so later
// slots cover earlier ones. The first result other than 1 leaves both loops and is returned.
int VecRenderPass(VecRenderContext* ctx, int selectedPass) {
    VectorDocument* doc = ctx->doc;
    ctx->usePen = ctx->useBrush = 1;
    int result = 1;
    for (int l = 0; l < doc->layers.used && result == 1; ++l) {
        VecContainer* layer = VecLayerAt(doc, l);
        if (!layer || !layer->visible) continue;
        for (int s = 0; s < layer->objects.used && result == 1; ++s) {
            // Slot numbers stay fixed after a removal, so the walk runs to used and must step over
            // freed slots.
            if (!VecSlotArrayIsLive(&layer->objects, s)) continue;
            auto* record = static_cast<VecObjectRecord*>(VecSlotArrayGet(&layer->objects, s));
            const int flags = record->header.flags;
            if (flags & (VEC_OBJ_FLAG_EXCLUDED | VEC_OBJ_FLAG_HIDDEN)) continue;
            if ((flags & VEC_OBJ_FLAG_SELECTED) != selectedPass) continue;
            ctx->selectedPass = flags & VEC_OBJ_FLAG_SELECTED;
            result = VecDrawObject(ctx, record);
        }
    }
    return result;
}

// Selected objects go in a second pass so that they lie above the rest. The second pass is skipped
// when the first fails, but VecRenderEnd runs either way.
int VecDocRender(HDC dc, VectorDocument* doc, int erase) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecRenderContext ctx{};
    ctx.dc = dc;
    ctx.doc = doc;
    VecRenderBegin(&ctx, erase);
    int result = VecRenderPass(&ctx, 0);
    if (result == 1) result = VecRenderPass(&ctx, 1);
    VecRenderEnd(&ctx);
    return result;
}

// Calls GDI only when the mode changes; this holds as long as other code that sets the mode
// restores it or updates the context too.
void VecDrawSetRop2(VecRenderContext* ctx, const VecObjectHeader* record) {
    if (record->rop2 == ctx->rop2) return;
    SetROP2(ctx->dc, record->rop2);
    ctx->rop2 = record->rop2;
}

int VecDrawObject(VecRenderContext* ctx, VecObjectRecord* record) {
    VecDrawSetRop2(ctx, &record->header);
    const int type = record->header.type;
    // The type indexes the table of draw routines directly, so an invalid one must be turned away
    // first.
    if (!VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    return VecDrawColumn[type](ctx, record);
}

// Projects the object's box to device space and keeps the smallest upright rectangle around it. A
// rectangle outside the viewport, or one shrunk to a single point, is settled here.
int VecDrawCullOrDot(VecRenderContext* ctx, const VecObjectRecord* record, int penIndex) {
    // Every corner of the box: under a rotated view two corners say little.
    const VecVertex lo = record->boundsMin, hi = record->boundsMax;
    LONG minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the low or high side per axis: i = 5 takes hi.x, lo.y and
        // hi.z.
        const VecVertex p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 0};
        const POINT d = VecViewProjectThrough(&ctx->view, &ctx->transform, p);
        if (i == 0 || d.x < minX) minX = d.x;
        if (i == 0 || d.y < minY) minY = d.y;
        if (i == 0 || d.x > maxX) maxX = d.x;
        if (i == 0 || d.y > maxY) maxY = d.y;
    }
    // Taken before the box is widened below, after which a point could no longer be told from a
    // small box.
    const bool dot = minX == maxX && minY == maxY;
    RECT box{minX, minY, maxX, maxY};
    // IntersectRect finds no overlap with an empty rectangle, so a vertical line with left and
    // right both 10 would be culled. Widening it to 10..11 keeps it; the limit test avoids
    // overflow.
    if (box.right == box.left && box.left < INT32_MAX) box.right = box.left + 1;
    if (box.bottom == box.top && box.top < INT32_MAX) box.bottom = box.top + 1;
    if (!(ctx->doc->stateFlags & VEC_STATE_NO_CULL)) {
        const RECT viewport = ctx->doc->viewport;
        RECT overlap;
        if (!IntersectRect(&overlap, &box, &viewport)) return 1;
    }
    if (!dot) return 0;
    // With index -1, or with pens turned off, the dot takes whatever pen is selected already.
    if (ctx->usePen && penIndex != -1) {
        VecPen pen;
        if (VecPoolGetPen(ctx->doc, penIndex, &pen) != 1) return 1;
        VecDrawSelectPen(ctx, &pen, ctx->selectedPass, &ctx->doc->selection, 0);
    }
    // LineTo leaves out its end point, so this diagonal step sets just one pixel.
    MoveToEx(ctx->dc, box.left, box.top, nullptr);
    LineTo(ctx->dc, box.left + 1, box.top + 1);
    return 1;
}

// Lays a plain pen out in the word order of VecPenDesc, so that both pen forms share one path. A
// width.y equal to VEC_PEN_DEVICE_WIDTH marks a width already in pixels.
void VecPenToExtDesc(const LOGPEN* pen, uint32_t description[7], int* deviceWidth) {
    description[0] = pen->lopnStyle;
    description[1] = static_cast<uint32_t>(pen->lopnWidth.x);
    description[2] = BS_SOLID;
    description[3] = pen->lopnColor;
    description[4] = 0;
    description[5] = 0;
    description[6] = 0;
    if (deviceWidth) *deviceWidth = pen->lopnWidth.y == VEC_PEN_DEVICE_WIDTH ? 1 : 0;
}

// Builds the wanted description first, then creates a pen only if it differs from the selected
// one. The order matters: selection overrides come before palette matching and width scaling, so
// they are treated like the object's own values.
void VecDrawSelectPen(VecRenderContext* ctx, const VecPen* pen, int selected, const VecSelectionStyle* selection,
                      int deviceWidth) {
    if (!pen) return;
    VecPenDesc d{};
    if (pen->extended) {
        // The copy starts behind the leading size word, which is not part of the description.
        std::memcpy(&d, reinterpret_cast<const uint8_t*>(pen) + sizeof pen->size, sizeof d);
    } else {
        LOGPEN plain;
        std::memcpy(&plain, reinterpret_cast<const uint8_t*>(pen) + sizeof pen->size, sizeof plain);
        uint32_t words[7];
        // For a plain pen the record itself decides about device width, replacing the argument.
        VecPenToExtDesc(&plain, words, &deviceWidth);
        std::memcpy(&d, words, sizeof d);
    }
    if (selected && selection) {
        const VecPen& sel = selection->pen;
        if (selection->flags & VEC_SELECT_PEN_STYLE)
            d.style = sel.extended ? (static_cast<uint32_t>(sel.style) & PS_STYLE_MASK) : sel.style;
        if (selection->flags & VEC_SELECT_PEN_WIDTH) d.width = static_cast<uint32_t>(sel.width);
        if (selection->flags & VEC_SELECT_PEN_COLOUR) d.color = sel.color;
    }
    d.color = VecPaletteNearestColour(d.color, ctx->paletteColours, ctx->paletteCount);
    if (static_cast<int32_t>(d.width) < 0) d.width = 0;  // a negative width is no width
    // Widths 0 and 1 are not scaled, so thin lines stay one pixel wide at any zoom.
    if (d.width > 1 && !deviceWidth) d.width = DeviceWidth(ctx, d.width);
    if (d.width == 0) d.width = 1;
    // Device widths have not been through DeviceWidth, so the upper limit is applied again.
    if (d.width > kMaxPenWidth) d.width = kMaxPenWidth;
    // ExtCreatePen accepts a width above 1 only for geometric pens.
    if (d.width > 1) d.style |= PS_GEOMETRIC;

    // User styles take their entries from the record itself, and only an
    // extended record with 1 to 8 of them has any.
    const bool user = (d.style & PS_STYLE_MASK) == PS_USERSTYLE;
    DWORD entries[8] = {};
    DWORD count = 0;
    if (user) {
        if (!pen->extended || pen->styleCount < 1 || pen->styleCount > 8) return;
        count = static_cast<DWORD>(pen->styleCount);
        for (DWORD i = 0; i < count; ++i) entries[i] = static_cast<DWORD>(pen->styleEntries[i]);
    }
    // The description holds just the first style entry, so two pens with several entries could
    // compare equal and still differ; those are created anew each time.
    if (ctx->pen && std::memcmp(&d, &ctx->penDesc, sizeof d) == 0 && d.entryCount < 2) return;
    const LOGBRUSH brush{d.brushStyle, d.color, d.hatch};
    HPEN created = ExtCreatePen(d.style, d.width, &brush, user ? count : 0, user ? entries : nullptr);
    // On failure the former pen stays selected, and its description still matches it.
    if (!created) return;
    ctx->penDesc = d;
    // The new pen is selected first, which frees the old one from the context so that it can be
    // deleted.
    SelectObject(ctx->dc, created);
    if (ctx->pen && ctx->pen != created) DeleteObject(ctx->pen);
    ctx->pen = created;
}

// Follows the same pattern as the pen: derive, compare, create, swap. For indexed bitmap brushes
// and line patterns it returns at once and leaves the current brush selected.
void VecDrawSelectBrush(VecRenderContext* ctx, const VecBrush* brush, int selected,
                        const VecSelectionStyle* selection) {
    if (!brush) return;
    if ((brush->kind == VEC_BRUSH_GDI && brush->gdi.lbStyle == BS_INDEXED) ||
        (brush->kind == VEC_BRUSH_PATTERN && brush->pattern.patternKind == VEC_PATTERN_LINES))
        return;
    LOGBRUSH d;
    VecBrushToLogBrush(brush, &d);
    // In a render mode without fills each brush turns hollow, and the selection style is not
    // consulted.
    if (!VecRenderModeFills(ctx->doc->renderMode)) {
        d.lbStyle = BS_HOLLOW;
    } else if (selected && selection) {
        // A hollow brush keeps its style when selected, so selecting an unfilled shape does not
        // fill it.
        if ((selection->flags & VEC_SELECT_BRUSH_STYLE) && d.lbStyle != BS_HOLLOW) {
            d.lbStyle = selection->brush.gdi.lbStyle;
            d.lbHatch = selection->brush.gdi.lbHatch;
        }
        if (selection->flags & VEC_SELECT_BRUSH_COLOUR) d.lbColor = selection->brush.gdi.lbColor;
    }
    d.lbColor = VecPaletteNearestColour(d.lbColor, ctx->paletteColours, ctx->paletteCount);
    if (ctx->brush && std::memcmp(&d, &ctx->brushDesc, sizeof d) == 0) return;
    HBRUSH created = CreateBrushIndirect(&d);
    if (!created) return;
    ctx->brushDesc = d;
    SelectObject(ctx->dc, created);
    if (ctx->brush && ctx->brush != created) DeleteObject(ctx->brush);
    ctx->brush = created;
}

