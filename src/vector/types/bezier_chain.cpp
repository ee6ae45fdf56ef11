// Bezier chain objects: storage over the pool, bounds of the control points,
// and drawing by de Casteljau sampling in single precision.
#include "vector/types/bezier_chain.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "base/codes.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel.h"
#include "platform/kernel32_files.h"
#include "vector/document.h"
#include "vector/render/dash.h"
#include "vector/render/render.h"
#include "vector/types/ops.h"

namespace {

VecBezierChainPart PartOf(const VecObjectRecord* r) {
    VecBezierChainPart p;
    std::memcpy(&p, r->typePart, sizeof p);
    return p;
}

void PutPart(VecObjectRecord* r, const VecBezierChainPart& p) { std::memcpy(r->typePart, &p, sizeof p); }

constexpr int kPartLength = static_cast<int>(offsetof(VecObjectRecord, typePart) + sizeof(VecBezierChainPart));

template <typename T>
T* AllocArray(int n) {
    return n > 0 ? static_cast<T*>(KernelMemAlloc(static_cast<size_t>(n) * sizeof(T))) : nullptr;
}

bool PointsFinite(const VecVertex* points, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) return false;
    return true;
}

int ChainStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    const auto* desc = static_cast<const VecBezierChainDesc*>(description);
    const int n = VecBezierChainPointCount(desc->segmentCount, desc->degrees);
    if (n < 0 || !desc->points || !PointsFinite(desc->points, n)) return FLT_ERR_BAD_ARGUMENT;
    VecObjectRecord rec;
    std::memset(&rec, 0, sizeof rec);
    std::memcpy(&rec.header, &desc->header, sizeof rec.header);
    rec.header.layer = c->kind == VEC_CONTAINER_LAYER ? c->index : -1;
    rec.header.group = c->kind == VEC_CONTAINER_LAYER ? -1 : c->index;
    VecBezierChainPart part{AllocArray<int32_t>(n), desc->segmentCount, -1, AllocArray<int32_t>(desc->segmentCount)};
    if (!part.pointIndexes || !part.degrees) {
        KernelMemFree(part.pointIndexes);
        KernelMemFree(part.degrees);
        return FLT_ERR_NO_MEMORY;
    }
    std::memcpy(part.degrees, desc->degrees, static_cast<size_t>(desc->segmentCount) * sizeof(int32_t));
    const int added = VecPoolAddSet(doc, n, desc->points, part.pointIndexes, &desc->pen, &part.penIndex, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr);
    if (added != 1) {
        KernelMemFree(part.pointIndexes);
        KernelMemFree(part.degrees);
        return added;
    }
    PutPart(&rec, part);
    const int placed = slot < 0 ? VecSlotArrayAppend(&c->objects, &rec, kPartLength)
                                : VecSlotArraySet(&c->objects, &rec, kPartLength, slot);
    if (placed < 0) {
        VecPoolReleaseSet(doc, n, part.pointIndexes, part.penIndex, -1, -1, -1, 1);
        KernelMemFree(part.degrees);
        return placed;
    }
    auto* stored = static_cast<VecObjectRecord*>(VecSlotArrayGet(&c->objects, placed));
    stored->header.slot = placed;
    VecOps().updateBounds[VEC_OBJ_BEZIER_CHAIN](doc, stored);
    if (out) *out = stored->header;
    return 1;
}

// The stored degrees were checked when stored, so the count is known good.
int StoredPointCount(const VecBezierChainPart& p) {
    return p.degrees ? VecBezierChainPointCount(p.segmentCount, p.degrees) : 0;
}

int ChainPoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    const VecBezierChainPart p = PartOf(r);
    *count = p.pointIndexes ? StoredPointCount(p) : 0;
    *indexes = p.pointIndexes;
    return 1;
}

int ChainUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    int n;
    int32_t* indexes;
    ChainPoints(r, &n, &indexes, doc, nullptr, nullptr);
    return VecObjectBoundsFromPoints(doc, r, n, indexes, nullptr);
}

int ChainGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    auto* desc = static_cast<VecBezierChainDesc*>(description);
    const VecBezierChainPart p = PartOf(r);
    const int n = StoredPointCount(p);
    desc->points = nullptr;
    desc->degrees = nullptr;
    desc->segmentCount = p.segmentCount;
    auto* points = AllocArray<VecVertex>(n);
    auto* degrees = AllocArray<int32_t>(p.segmentCount);
    int result = n > 0 && (!points || !degrees) ? FLT_ERR_NO_MEMORY : 1;
    if (result == 1 && n > 0) {
        result = VecPoolGetPoints(doc, n, p.pointIndexes, points);
        std::memcpy(degrees, p.degrees, static_cast<size_t>(p.segmentCount) * sizeof(int32_t));
    }
    if (result == 1) result = VecPoolCopyPen(doc, p.penIndex, &desc->pen);
    if (result != 1) {
        KernelMemFree(points);
        KernelMemFree(degrees);
        desc->segmentCount = 0;
        return result;
    }
    desc->points = points;
    desc->degrees = degrees;
    return 1;
}

int ChainFreeData(void* description) {
    auto* desc = static_cast<VecBezierChainDesc*>(description);
    if (desc->segmentCount > 0) KernelMemFree(desc->points);
    KernelMemFree(desc->degrees);
    desc->points = nullptr;
    desc->degrees = nullptr;
    return 1;
}

// The stored arrays keep their lengths, so a description of another shape is
// refused before anything changes.
int ChainSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    const auto* desc = static_cast<const VecBezierChainDesc*>(description);
    VecBezierChainPart p = PartOf(r);
    const int stored = StoredPointCount(p);
    if (desc->segmentCount != p.segmentCount ||
        VecBezierChainPointCount(desc->segmentCount, desc->degrees) != stored || !desc->points ||
        !PointsFinite(desc->points, stored))
        return FLT_ERR_BAD_ARGUMENT;
    const VecObjectHeader header = r->header;
    int result = VecPoolReplacePoints(doc, stored, desc->points, p.pointIndexes, nullptr);
    if (result == 1) std::memcpy(p.degrees, desc->degrees, static_cast<size_t>(p.segmentCount) * sizeof(int32_t));
    if (result == 1) result = VecPoolReplacePen(doc, &desc->pen, &p.penIndex);
    r = VecObjectResolve(doc, &header, 0, nullptr);
    if (!r) return VEC_ERR_NO_OBJECT;
    PutPart(r, p);
    const int bounds = ChainUpdateBounds(doc, r);
    return result == 1 ? bounds : result;
}

int ChainCopyData(void* out, const void* in) {
    const auto* src = static_cast<const VecBezierChainDesc*>(in);
    auto* dst = static_cast<VecBezierChainDesc*>(out);
    std::memcpy(dst, src, sizeof *dst);
    dst->points = nullptr;
    dst->degrees = nullptr;
    const int n = VecBezierChainPointCount(src->segmentCount, src->degrees);
    if (n < 0 || !src->points) {
        dst->segmentCount = 0;
        return FLT_ERR_BAD_ARGUMENT;
    }
    auto* points = AllocArray<VecVertex>(n);
    auto* degrees = AllocArray<int32_t>(src->segmentCount);
    if (!points || !degrees) {
        KernelMemFree(points);
        KernelMemFree(degrees);
        dst->segmentCount = 0;
        return FLT_ERR_NO_MEMORY;
    }
    std::memcpy(points, src->points, static_cast<size_t>(n) * sizeof(VecVertex));
    std::memcpy(degrees, src->degrees, static_cast<size_t>(src->segmentCount) * sizeof(int32_t));
    dst->points = points;
    dst->degrees = degrees;
    return 1;
}

int ChainTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    if (!movePoints) return VecObjectTransformBounds(t, r);
    int n;
    int32_t* indexes;
    ChainPoints(r, &n, &indexes, doc, nullptr, nullptr);
    for (int i = 0; i < n; ++i)
        if (VecVertex* v = VecPoolPointAt(doc, indexes[i])) VecTransformApply(t, v, v);
    // The exact box of the moved points, which also holds under rotation.
    return ChainUpdateBounds(doc, r);
}

int ChainRelease(VectorDocument* doc, VecObjectRecord* r) {
    VecBezierChainPart p = PartOf(r);
    const int result = VecPoolReleaseSet(doc, StoredPointCount(p), p.pointIndexes, p.penIndex, -1, -1, -1, 1);
    KernelMemFree(p.degrees);
    p.pointIndexes = nullptr;
    p.degrees = nullptr;
    p.segmentCount = 0;
    PutPart(r, p);
    return result;
}

int ChainSetAttrs(void* description, VecPen* pen, VecBrush*, VecFont*) {
    if (pen) static_cast<VecBezierChainDesc*>(description)->pen = *pen;
    return 1;
}

int ChainGetAttrs(void* description, VecPen* pen, VecBrush*, VecFont*) {
    if (pen) *pen = static_cast<VecBezierChainDesc*>(description)->pen;
    return 1;
}

int ChainDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const VecBezierChainPart p = PartOf(record);
    if (VecDrawCullOrDot(ctx, record, p.penIndex)) return 1;
    const int n = StoredPointCount(p);
    if (n <= 0 || VecViewProjectPoints(ctx->doc, &ctx->view, &ctx->transform, n, p.pointIndexes, nullptr,
                                       &ctx->points) != 1 ||
        !ctx->points.pointsInFront || VecRenderPointCount(ctx) < n)
        return 1;
    int dashed = 0;
    if (ctx->usePen || (record->header.flags & VEC_OBJ_FLAG_OWN_PEN)) {
        VecPen pen;
        if (const int r = VecPoolGetPen(ctx->doc, p.penIndex, &pen); r != 1) return r;
        VecDrawSelectPen(ctx, &pen, ctx->selectedPass, &ctx->doc->selection, 0);
        dashed = VecPenIsStyledWide(&pen) ? 1 : 0;
    }
    if (p.segmentCount <= 0) return 1;
    const POINT* points = VecRenderPoints(ctx);
    int offset = 0;
    for (int i = 0; i < p.segmentCount; ++i) {
        VecBezierChainDrawSegment(ctx->dc, points + offset, p.degrees[i] + 1, p.degrees[i], dashed);
        offset += p.degrees[i];
    }
    return 1;
}

}  // namespace

int VecBezierChainPointCount(int segmentCount, const int* degrees) {
    if (segmentCount < 1 || !degrees) return -1;
    int64_t points = 1, work = 0;
    for (int i = 0; i < segmentCount; ++i) {
        if (degrees[i] < 2 || degrees[i] > VEC_BEZIER_CHAIN_MAX_DEGREE) return -1;
        points += degrees[i];
        work += int64_t{degrees[i]} * degrees[i];
        if (work > VEC_BEZIER_CHAIN_MAX_WORK) return -1;
        // Each point costs a 28-byte vertex; keep every array size in range.
        if (points > INT32_MAX / static_cast<int64_t>(sizeof(VecVertex))) return -1;
    }
    return static_cast<int>(points);
}

int VecBezierChainValidate(void* description) {
    const auto* desc = static_cast<const VecBezierChainDesc*>(description);
    if (VecBezierChainPointCount(desc->segmentCount, desc->degrees) < 0 || !desc->points)
        return FLT_ERR_BAD_ARGUMENT;
    return 1;
}

void VecBezierCasteljau(float* pairs, float a, float b, int degree) {
    const float scale = 0.015384615f;
    for (int level = degree; level >= 1; --level)
        for (int j = 0; j < level; ++j) {
            // Kept as separate single-precision steps so no wider or fused
            // arithmetic moves a sample by a pixel.
            volatile float x = (a * pairs[2 * j] + b * pairs[2 * j + 2]) * scale;
            volatile float y = (a * pairs[2 * j + 1] + b * pairs[2 * j + 3]) * scale;
            pairs[2 * j] = x;
            pairs[2 * j + 1] = y;
        }
}

int VecBezierChainDrawSegment(HDC dc, const POINT* points, int count, int degree, int dashed) {
    if (!points || degree < 2 || degree > VEC_BEZIER_CHAIN_MAX_DEGREE || count < degree + 1)
        return FLT_ERR_BAD_ARGUMENT;
    const size_t pairBytes = static_cast<size_t>(degree + 1) * 2 * sizeof(float);
    HGLOBAL work = GlobalAlloc(GMEM_ZEROINIT, pairBytes);
    auto* pairs = work ? static_cast<float*>(GlobalLock(work)) : nullptr;
    // A piece uses degree + 1 points and shares its last with the next.
    const int pieces = (count - 1) / degree;
    constexpr int kSamples = VEC_BEZIER_CHAIN_STEPS + 1;
    auto* out = pairs ? static_cast<POINT*>(KernelMemAlloc(static_cast<size_t>(pieces) * kSamples * sizeof(POINT)))
                      : nullptr;
    if (!out) {
        if (pairs) GlobalUnlock(work);
        if (work) GlobalFree(work);
        return FLT_ERR_NO_MEMORY;
    }
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    int collected = 0;
    for (int j = 0; j < pieces; ++j)
        for (int k = 0; k <= VEC_BEZIER_CHAIN_STEPS; ++k) {
            for (int l = 0; l <= degree; ++l) {
                pairs[2 * l] = static_cast<float>(points[degree * j + l].x);
                pairs[2 * l + 1] = static_cast<float>(points[degree * j + l].y);
            }
            VecBezierCasteljau(pairs, static_cast<float>(VEC_BEZIER_CHAIN_STEPS - k), static_cast<float>(k), degree);
            const POINT s{static_cast<LONG>(pairs[0]), static_cast<LONG>(pairs[1])};
            if (dashed) out[collected++] = s;
            else LineTo(dc, s.x, s.y);
        }
    if (dashed) DashPolyline(dc, out, collected);
    KernelMemFree(out);
    GlobalUnlock(work);
    GlobalFree(work);
    return 1;
}

void VecBezierChainTypesRegister(VecObjectOps& o) {
    const int t = VEC_OBJ_BEZIER_CHAIN;
    o.points[t] = ChainPoints;
    o.store[t] = ChainStore;
    o.updateBounds[t] = ChainUpdateBounds;
    o.getData[t] = ChainGetData;
    o.setData[t] = ChainSetData;
    o.freeData[t] = ChainFreeData;
    o.validate[t] = VecBezierChainValidate;
    o.copyData[t] = ChainCopyData;
    o.transform[t] = ChainTransform;
    o.release[t] = ChainRelease;
    o.setAttrs[t] = ChainSetAttrs;
    o.getAttrs[t] = ChainGetAttrs;
    o.draw[t] = ChainDraw;
}
