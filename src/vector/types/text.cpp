// Text objects. A plain text keeps no outline and is drawn as GDI text; a
// text kept as an outline, or one that a 3-D turn forced into one, is drawn
// and measured through its glyph path.
#include "vector/types/text.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user32_draw.h"
#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "vector/document.h"
#include "vector/events.h"
#include "vector/objects.h"
#include "vector/pool.h"
#include "vector/types/path_lists.h"
#include "vector/render/render.h"
#include "vector/transform.h"
#include "vector/types/ops.h"
#include "vector/view.h"

namespace {

#pragma pack(push, 1)
struct TextPart {
    int32_t pointIndex;
    char* text;
    int32_t textFlags;
    double height;
    double width;
    int32_t angle;
    int32_t penIndex;
    int32_t brushIndex;
    int32_t fontIndex;
    VecPathList* outline;
};
#pragma pack(pop)
static_assert(sizeof(TextPart) <= VEC_TYPE_PART_SIZE);

constexpr int kRecordLength = static_cast<int>(offsetof(VecObjectRecord, typePart) + sizeof(TextPart));
constexpr int kSelectedUnderline = 1;

TextPart PartOf(const VecObjectRecord* r) {
    TextPart p;
    std::memcpy(&p, r->typePart, sizeof p);
    return p;
}
void PutPart(VecObjectRecord* r, const TextPart& p) { std::memcpy(r->typePart, &p, sizeof p); }

char* CopyText(const char* text) {
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(KernelMemAlloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void FreeOutline(VecPathList* outline) {
    if (!outline) return;
    VecPathListFree(outline);
    KernelMemFree(outline);
}

// A z rotation folded to one turn keeps the same drawn escapement and cannot
// overflow the angle; one that is not a number turns nothing.
double FoldedZ(double z) { return std::isfinite(z) ? std::fmod(z, 360.0) : 0.0; }

int TextGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    auto* d = static_cast<VecTextDesc*>(description);
    const TextPart p = PartOf(r);
    d->text = nullptr;
    if (p.text && !(d->text = CopyText(p.text))) return FLT_ERR_NO_MEMORY;
    d->flags = p.textFlags;
    d->height = p.height;
    d->width = p.width;
    int result = VecPoolGetPoint(doc, p.pointIndex, &d->anchor);
    if (result == 1) result = VecPoolCopyPen(doc, p.penIndex, &d->pen);
    if (result == 1) result = VecPoolCopyBrush(doc, p.brushIndex, &d->brush);
    if (result == 1) result = VecPoolCopyFont(doc, p.fontIndex, &d->font);
    if (result != 1) {
        KernelMemFree(d->text);
        d->text = nullptr;
        return result;
    }
    d->font.font.lfEscapement = p.angle;
    return 1;
}

int TextFreeData(void* description) {
    auto* d = static_cast<VecTextDesc*>(description);
    KernelMemFree(d->text);
    d->text = nullptr;
    return 1;
}

int TextStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    const auto* d = static_cast<const VecTextDesc*>(description);
    VecObjectRecord rec;
    std::memset(&rec, 0, sizeof rec);
    std::memcpy(&rec.header, &d->header, sizeof rec.header);
    rec.header.layer = c->kind == VEC_CONTAINER_LAYER ? c->index : -1;
    rec.header.group = c->kind == VEC_CONTAINER_LAYER ? -1 : c->index;
    const VecFont font = d->font;
    TextPart p{};
    int result = VecPoolAddSet(doc, 1, &d->anchor, &p.pointIndex, &d->pen, &p.penIndex, &d->brush, &p.brushIndex,
                               &font, &p.fontIndex, nullptr, nullptr);
    if (result != 1) return result;
    p.textFlags = d->flags;
    p.height = d->height;
    p.width = d->width;
    p.angle = font.font.lfEscapement;
    if (d->text && !(p.text = CopyText(d->text))) result = FLT_ERR_NO_MEMORY;
    if (result == 1 && !VecTextIsPlain(doc, d->flags)) result = VecTextMakeOutline(doc, d, &p.outline);
    int placed = result;
    if (result == 1) {
        PutPart(&rec, p);
        placed = slot < 0 ? VecSlotArrayAppend(&c->objects, &rec, kRecordLength)
                          : VecSlotArraySet(&c->objects, &rec, kRecordLength, slot);
    }
    if (placed < 0 || result != 1) {
        KernelMemFree(p.text);
        FreeOutline(p.outline);
        VecPoolReleaseSet(doc, 1, &p.pointIndex, p.penIndex, p.brushIndex, p.fontIndex, -1, 0);
        return result != 1 ? result : placed;
    }
    auto* stored = static_cast<VecObjectRecord*>(VecSlotArrayGet(&c->objects, placed));
    stored->header.slot = placed;
    VecTextUpdateBounds(doc, stored);
    if (out) *out = stored->header;
    return 1;
}

int TextPoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    *count = 1;
    *indexes = reinterpret_cast<int32_t*>(r->typePart);  // the anchor is the first word
    return 1;
}

int TextSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    const auto* d = static_cast<const VecTextDesc*>(description);
    const VecObjectHeader header = r->header;
    TextPart p = PartOf(r);
    int changed = 0;
    int result = VecPoolReplacePoints(doc, 1, &d->anchor, &p.pointIndex, &changed);
    if (result != 1) return result;
    if (!d->text) {
        if (p.text) {
            KernelMemFree(p.text);
            p.text = nullptr;
            changed = 1;
        }
    } else if (!p.text || std::strcmp(p.text, d->text) != 0) {
        char* copy = CopyText(d->text);
        if (!copy) result = FLT_ERR_NO_MEMORY;
        KernelMemFree(p.text);
        p.text = copy;
        changed = 1;
    }
    if (result == 1) {
        if (p.textFlags != d->flags) p.textFlags = d->flags, changed = 1;
        if (p.height != d->height) p.height = d->height, changed = 1;
        if (p.width != d->width) p.width = d->width, changed = 1;
        int fontChanged = 0;
        result = VecPoolReplaceFont(doc, &d->font, &p.fontIndex, &fontChanged);
        if (fontChanged) changed = 1;
    }
    if (result == 1 && changed) {
        if (p.outline) VecPathListFree(p.outline);
        if (VecTextIsPlain(doc, d->flags)) {
            FreeOutline(p.outline);
            p.outline = nullptr;
        } else {
            if (!p.outline) {
                p.outline = static_cast<VecPathList*>(KernelMemAlloc(sizeof(VecPathList)));
                if (p.outline) VecPathListInit(p.outline);
            }
            if (!p.outline) {
                KernelMemFree(p.text);
                p.text = nullptr;
                result = FLT_ERR_NO_MEMORY;
            } else {
                result = VecTextBuildOutline(p.outline, d);
            }
        }
    }
    r = VecObjectResolve(doc, &header, 0, nullptr);
    if (!r) return VEC_ERR_NO_OBJECT;
    PutPart(r, p);
    if (result != 1) return result;
    result = VecPoolReplacePen(doc, &d->pen, &p.penIndex);
    if (result == 1) result = VecPoolReplaceBrush(doc, &d->brush, &p.brushIndex);
    PutPart(r, p);
    VecTextUpdateBounds(doc, r);
    return result;
}

int TextRelease(VectorDocument* doc, VecObjectRecord* r) {
    TextPart p = PartOf(r);
    const int result = VecPoolReleaseSet(doc, 1, &p.pointIndex, p.penIndex, p.brushIndex, p.fontIndex, -1, 0);
    KernelMemFree(p.text);
    FreeOutline(p.outline);
    p.text = nullptr;
    p.outline = nullptr;
    PutPart(r, p);
    return result;
}

int TextSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font) {
    auto* d = static_cast<VecTextDesc*>(description);
    if (pen) d->pen = *pen;
    if (brush) d->brush = *brush;
    if (font) d->font = *font;
    return 1;
}

int TextGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font) {
    const auto* d = static_cast<const VecTextDesc*>(description);
    if (pen) *pen = d->pen;
    if (brush) *brush = d->brush;
    if (font) *font = d->font;
    return 1;
}

int TextCopyData(void* out, const void* in) {
    const auto* from = static_cast<const VecTextDesc*>(in);
    auto* to = static_cast<VecTextDesc*>(out);
    *to = *from;
    to->text = nullptr;
    if (from->text && *from->text && !(to->text = CopyText(from->text))) return FLT_ERR_NO_MEMORY;
    return 1;
}

// A brush of the pool replaced by a copy with one change.
template <typename Change>
int ReplaceBrushWith(VectorDocument* doc, TextPart* p, Change change) {
    VecBrush brush;
    int result = VecPoolCopyBrush(doc, p->brushIndex, &brush);
    if (result != 1) return result;
    change(&brush);
    return VecPoolReplaceBrush(doc, &brush, &p->brushIndex);
}

// Gives a plain text its outline for good, filled in the pen's colour, as a
// text turned out of the view plane cannot be GDI text.
int ForceOutline(VectorDocument* doc, VecObjectRecord* r, TextPart* p) {
    VecPen pen;
    int result = VecPoolGetPen(doc, p->penIndex, &pen);
    if (result != 1) return result;
    result = ReplaceBrushWith(doc, p, [&](VecBrush* b) { b->gdi.lbColor = pen.color; });
    if (result != 1) return result;
    PutPart(r, *p);
    VecTextDesc desc{};
    result = TextGetData(doc, r, &desc);
    if (result != 1) return result;
    result = VecTextMakeOutline(doc, &desc, &p->outline);
    TextFreeData(&desc);
    PutPart(r, *p);
    return result;
}

bool Uniform(const VecTransform* t) { return t->scale.x == t->scale.y && t->scale.y == t->scale.z; }

// The replacing path takes the outline where its points must end up before
// the caller's point pass, and its bounds from them at their final place.
int ReplaceByPath(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, TextPart p, int movePoints) {
    int result = ReplaceBrushWith(doc, &p, [](VecBrush* b) { b->gdi.lbStyle = BS_SOLID; });
    if (result != 1) return result;
    PutPart(r, p);
    if (movePoints) VecPathListTransform(t, p.outline);
    VecObjectRecord copy = *r;
    result = VecObjectReplaceByPath(doc, r, p.outline, p.penIndex, p.brushIndex, &copy, sizeof copy);
    if (result != 1 || movePoints) return result;
    VecObjectHeader fresh = copy.header;
    fresh.type = VEC_OBJ_PATH;
    VecObjectRecord* path = VecObjectResolve(doc, &fresh, 0, nullptr);
    return path ? VecObjectTransformBounds(t, path) : 1;
}

}  // namespace

int VecTextIsPlain(const VectorDocument* doc, int textFlags) {
    return !(textFlags & 0x20) && doc->renderOptions.textAsOutline != 1;
}

int VecTextMakeOutline(VectorDocument*, const VecTextDesc* desc, VecPathList** outline) {
    auto* list = static_cast<VecPathList*>(KernelMemAlloc(sizeof(VecPathList)));
    if (!list) return FLT_ERR_NO_MEMORY;
    VecPathListInit(list);
    const int result = VecTextBuildOutline(list, desc);
    if (result != 1) {
        FreeOutline(list);
        *outline = nullptr;
        return result;
    }
    *outline = list;
    return 1;
}

void VecTextSetAlign(HDC dc, int textFlags, int tmHeight, int* halfHeight) {
    *halfHeight = 0;
    UINT align = (textFlags & 1) ? TA_RIGHT : (textFlags & 2) ? TA_CENTER : TA_LEFT;
    if (textFlags & 4) {
        align |= TA_BOTTOM;
    } else if (textFlags & 8) {
        align |= TA_BOTTOM;
        *halfHeight = tmHeight / 2;
    }
    SetTextAlign(dc, align);
}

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
    FlattenPath(dc);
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

void VecTextOutLines(HDC dc, POINT origin, const char* text, int tmHeight, int halfHeight, double angle) {
    const double step = static_cast<double>(tmHeight) + halfHeight;
    const double dx = step * std::sin(angle), dy = step * std::cos(angle);
    SetTextCharacterExtra(dc, 0);
    int line = 0;
    const char* p = text;
    while (*p) {
        if (*p == '\n' || *p == '\r') {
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

// Bounds stay in document space like every other object's.
int VecTextUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    const TextPart p = PartOf(r);
    if (p.outline) return VecObjectBoundsFromPoints(doc, r, p.outline->count, nullptr, p.outline->points);
    VecTextDesc desc{};
    if (TextGetData(doc, r, &desc) != 1) return 1;
    VecPathList* temp = nullptr;
    const int built = VecTextMakeOutline(doc, &desc, &temp);
    TextFreeData(&desc);
    if (built != 1) return 1;
    if (temp->count > 0) {
        VecObjectBoundsFromPoints(doc, r, temp->count, nullptr, temp->points);
    } else if (p.text) {
        VecVertex anchor;
        VecFont font;
        if (VecPoolGetPoint(doc, p.pointIndex, &anchor) == 1 && VecPoolCopyFont(doc, p.fontIndex, &font) == 1) {
            VecTextDcLock lock;
            HDC dc = VecTextMeasureDc();
            HFONT made = dc ? VecFontCreate(dc, &font, VecTextFontSize(p.width), VecTextFontSize(p.height)) : 0;
            if (made) {
                HGDIOBJ previous = SelectObject(dc, made);
                SIZE size{};
                GetTextExtentPoint32A(dc, p.text, static_cast<int>(std::strlen(p.text)), &size);
                double x = anchor.x, y = anchor.y;
                if (p.textFlags & 1) x -= size.cx;
                else if (p.textFlags & 2) x -= size.cx / 2;
                if (p.textFlags & 4) y += size.cy;
                else if (p.textFlags & 8) y += size.cy / 2;
                r->boundsMin = VecVertex{x, y - size.cy, anchor.z, r->boundsMin.extra};
                r->boundsMax = VecVertex{x + size.cx, y, anchor.z, r->boundsMax.extra};
                VecObjectUpdateCentre(r);
                SelectObject(dc, previous);
                DeleteObject(made);
            }
        }
    }
    FreeOutline(temp);
    return 1;
}

int VecTextTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    TextPart p = PartOf(r);
    const bool uniform = Uniform(t);
    // The forced outline is built at the text's present size: the point pass
    // applies the scale to it.
    const bool turnedOut = t->rotation.x != 0 || t->rotation.y != 0;
    if (!p.outline && turnedOut)
        if (const int result = ForceOutline(doc, r, &p); result != 1) return result;
    if (uniform) {
        p.width *= t->scale.x;
        p.height *= t->scale.x;
    }
    PutPart(r, p);
    if (movePoints)
        if (VecVertex* v = VecPoolPointAt(doc, p.pointIndex)) VecTransformApply(t, v, v);
    if (uniform && !VecTransformIsRotated(t, 0) && t->rotation.z == 0) {
        if (p.outline) VecPathListTransform(t, p.outline);
        PutPart(r, p);
        VecTextUpdateBounds(doc, r);
        return 1;
    }
    if (p.outline) return ReplaceByPath(doc, t, r, p, movePoints);
    VecFont font;
    if (const int result = VecPoolGetFont(doc, p.fontIndex, &font); result != 1) return result;
    p.angle = VecSaturateToInt(p.angle + FoldedZ(t->rotation.z) * 10);
    if (!uniform) {
        p.width *= t->scale.x;
        p.height *= t->scale.y;
    }
    PutPart(r, p);
    return 1;
}

namespace {

bool FetchPen(VecRenderContext* ctx, const VecObjectRecord* r, int32_t index, VecPen* pen, int* result) {
    *result = 1;
    if (!ctx->usePen && !(r->header.flags & VEC_OBJ_FLAG_OWN_PEN)) return false;
    *result = VecPoolGetPen(ctx->doc, index, pen);
    return *result == 1;
}

bool FetchBrush(VecRenderContext* ctx, const VecObjectRecord* r, int32_t index, VecBrush* brush, int* result) {
    *result = 1;
    if (!ctx->useBrush && !(r->header.flags & VEC_OBJ_FLAG_OWN_BRUSH)) return false;
    *result = VecPoolGetBrush(ctx->doc, index, brush, nullptr, nullptr);
    return *result == 1;
}

POINT ProjectThrough(VecRenderContext* ctx, VecVertex v) {
    VecTransformApply(&ctx->transform, &v, &v);
    POINT out{};
    VecViewProject(&ctx->view, &out, &v);
    return out;
}

int DrawGdiText(VecRenderContext* ctx, VecObjectRecord* r, const TextPart& p) {
    VecFont font;
    if (VecPoolCopyFont(ctx->doc, p.fontIndex, &font) != 1) return VEC_ERR_BAD_FONT;
    if (ctx->selectedPass) font.font.lfUnderline = kSelectedUnderline;
    SetTextColor(ctx->dc, ctx->penDesc.color);
    const int escapement =
        VecSaturateToInt(p.angle + 10.0 * static_cast<double>(static_cast<int>(FoldedZ(ctx->transform.rotation.z))));
    font.font.lfEscapement = font.font.lfOrientation = escapement;
    if (!VecDrawSelectFont(ctx, &font, p.width, p.height)) return 1;
    TEXTMETRICA tm{};
    GetTextMetricsA(ctx->dc, &tm);
    int halfHeight = 0;
    VecTextSetAlign(ctx->dc, p.textFlags, tm.tmHeight, &halfHeight);
    VecVertex anchor;
    if (VecPoolGetPoint(ctx->doc, p.pointIndex, &anchor) != 1) return 1;
    POINT pos = ProjectThrough(ctx, anchor);
    int lineCount = 0;
    for (const char* c = p.text; *c; ++c) lineCount += *c == '\n';
    if (p.textFlags & 0x40) {
        int gx, gy;
        if (VecTextGlyphOrigin(&font.font, &gx, &gy) == 1) {
            pos.x -= gx;
            pos.y -= gy;
        }
    }
    if (p.angle != 0) VecTextUpdateBounds(ctx->doc, r);
    const POINT hi = ProjectThrough(ctx, r->boundsMax), lo = ProjectThrough(ctx, r->boundsMin);
    const LONG left = hi.x < lo.x ? hi.x : lo.x, top = hi.y < lo.y ? hi.y : lo.y;
    POINT origin = pos;
    UINT align = TA_BASELINE;
    switch (p.textFlags & 0xF) {
        case 0: align = TA_LEFT | TA_TOP; break;
        case 1: align = TA_RIGHT; break;
        case 2: align = TA_CENTER; break;
        case 4:
        case 5:
        case 6:
            align = TA_BOTTOM;
            origin = POINT{left, VecSaturateToInt((top > pos.y ? top : pos.y) - static_cast<double>(lineCount) * tm.tmHeight)};
            break;
        case 10:
            align = TA_CENTER | TA_BASELINE;
            origin.y = pos.y + tm.tmDescent / 2;
            break;
        default: origin = POINT{left, pos.y + tm.tmDescent / 2}; break;
    }
    SetTextAlign(ctx->dc, align);
    VecTextOutLines(ctx->dc, origin, p.text, tm.tmHeight, halfHeight, font.font.lfEscapement * 0.1 * 0.01746031746031746);
    return 1;
}

}  // namespace

int VecTextDraw(VecRenderContext* ctx, VecObjectRecord* r) {
    TextPart p = PartOf(r);
    if (!p.outline && !p.text) return 1;
    const VecVertex& turn = ctx->transform.rotation;
    if (!p.outline && (turn.x != 0 || turn.y != 0 || turn.z != 0 || ctx->doc->camera.theta != 0 ||
                       ctx->doc->camera.phi != 0)) {
        if (const int result = ForceOutline(ctx->doc, r, &p); result != 1) return result;
    }
    if (p.outline && (p.outline->count <= 0 || !p.outline->points ||
                      VecViewProjectPoints(ctx->doc, &ctx->view, &ctx->transform, p.outline->count, nullptr,
                                           p.outline->points, &ctx->points) != 1 ||
                      !ctx->points.pointsInFront || VecRenderPointCount(ctx) <= 0))
        return 1;
    VecPen pen;
    int result;
    const bool havePen = FetchPen(ctx, r, p.penIndex, &pen, &result);
    if (result != 1) return result;
    const bool gdiText = (ctx->doc->stateFlags & 0x8000) || !p.outline;
    VecBrush brush;
    if (FetchBrush(ctx, r, p.brushIndex, &brush, &result)) {
        if (gdiText) VecDrawSelectBrush(ctx, &brush, ctx->selectedPass, &ctx->doc->selection);
        else VecDrawFill(ctx, &brush, ctx->selectedPass, &ctx->doc->selection, r->header.flags, p.outline->types);
    } else if (result != 1) {
        return result;
    }
    if (havePen) VecDrawSelectPen(ctx, &pen, ctx->selectedPass, &ctx->doc->selection, 0);
    if (!gdiText) {
        const int n = VecRenderPointCount(ctx) < p.outline->count ? VecRenderPointCount(ctx) : p.outline->count;
        VecDrawPath(ctx->dc, VecRenderPoints(ctx), p.outline->types, n, 1, 0,
                    r->header.flags & VEC_OBJ_FLAG_FILL_THEN_OUTLINE, 0);
        return 1;
    }
    if (!p.text) return 1;
    return DrawGdiText(ctx, r, p);
}

// Paths of text descriptions can be asked for before any document exists.
[[maybe_unused]] const bool g_builderRegistered = (VecPathSetTextBuilder(VecTextBuildOutline), true);

void VecTextTypesRegister(VecObjectOps& o) {
    constexpr int T = VEC_OBJ_TEXT;
    o.points[T] = TextPoints;
    o.store[T] = TextStore;
    o.updateBounds[T] = VecTextUpdateBounds;
    o.getData[T] = TextGetData;
    o.setData[T] = TextSetData;
    o.freeData[T] = TextFreeData;
    o.copyData[T] = TextCopyData;
    o.transform[T] = VecTextTransform;
    o.release[T] = TextRelease;
    o.setAttrs[T] = TextSetAttrs;
    o.getAttrs[T] = TextGetAttrs;
    o.draw[T] = VecTextDraw;
    VecPathSetTextBuilder(VecTextBuildOutline);
}
