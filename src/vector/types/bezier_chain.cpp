// Bezier chain objects: storage over the pool and bounds of the control
// points.
#include "vector/types/bezier_chain.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "base/codes.h"
#include "platform/kernel.h"
#include "vector/bounds.h"
#include "vector/emit.h"
#include "vector/explode.h"
#include "vector/geometry.h"
#include "vector/hit_test.h"
#include "vector/native_writer.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/types/path_lists.h"
#include "vector/types/polyline.h"
#include "vector/types/record_steps.h"
#include "vector/types/rows.h"

namespace {

// Keeps chains of Bezier segments as records whose type part owns two heap arrays, pool point
// indexes and segment degrees, plus a pen index. Neighbouring segments share an end point, so the
// lengths of both arrays follow from the degrees through VecBezierChainPointCount. Storing checks
// that shape once, and the later handlers rely on it through VecBezierChainStoredCount. Handlers
// work on a copy of the part, so a changed pointer, count or pen index reaches the record only
// when it is put back.
void PutPart(VecObjectRecord* r, const VecBezierChainPart& p) { VecTypePartSet(r, p); }

// Length in bytes of a record from its start to the end of this type's part, which is what
// VecRecordPlace is given.
constexpr int kPartLength = static_cast<int>(offsetof(VecObjectRecord, typePart) + sizeof(VecBezierChainPart));

// Gives null for a count of zero or less as well as for lack of memory, so a caller that may ask
// for nothing must look at the count too. Release the result with KernelMemFree.
template <typename T>
T* AllocArray(int n) {
    return n > 0 ? static_cast<T*>(KernelMemAlloc(static_cast<size_t>(n) * sizeof(T))) : nullptr;
}

bool PointsFinite(const VecVertex* points, int count) {
    for (int i = 0; i < count; ++i)
        if (!VecVertexFinite(points[i])) return false;
    return true;
}

// Lends out the record's own index array; the caller must not free it. A record without one
// reports a count of 0.
int VecBezierChainPoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    const VecBezierChainPart p = VecBezierChainPartOf(r);
    *count = p.pointIndexes ? VecBezierChainStoredCount(p) : 0;
    *indexes = p.pointIndexes;
    return 1;
}

// A Bezier curve lies within the convex hull of its control points, so their box contains the
// curve, though it can be larger than the curve needs.
int VecBezierChainUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    int n;
    int32_t* indexes;
    VecBezierChainPoints(r, &n, &indexes, doc, nullptr, nullptr);
    return VecObjectBoundsFromPoints(doc, r, n, indexes, nullptr);
}

// Checks come first, then both arrays, the pool entries and finally the record, so that each
// failure undoes just what was made before it. Once placed, the record owns the arrays.
int VecBezierChainStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    const auto* desc = static_cast<const VecBezierChainDesc*>(description);
    const int n = VecBezierChainPointCount(desc->segmentCount, desc->degrees);
    // A count of -1 stands for a bad segment count or degree list; an accepted chain has at least
    // 3 points, from one segment of degree 2.
    if (n < 0 || !desc->points || !PointsFinite(desc->points, n)) return FLT_ERR_BAD_ARGUMENT;
    VecObjectRecord rec;
    VecRecordBegin(&rec, c, desc);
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
    const int placed = VecRecordPlace(c, rec, kPartLength, slot);
    if (placed < 0) {
        // The points and pen are already in the pool and must be given back. As in
        // VecBezierChainRelease, the index array is handed to VecPoolReleaseSet and only the
        // degrees are freed directly.
        VecPoolReleaseSet(doc, n, part.pointIndexes, part.penIndex, -1, -1, -1, 1);
        KernelMemFree(part.degrees);
        return placed;
    }
    return VecRecordFinish(doc, c, placed, out);
}

// On success the caller receives fresh copies of both arrays, to be released with
// VecBezierChainFreeData. On failure both pointers are null and the segment count is 0.
int VecBezierChainGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    auto* desc = static_cast<VecBezierChainDesc*>(description);
    const VecBezierChainPart p = VecBezierChainPartOf(r);
    const int n = VecBezierChainStoredCount(p);
    desc->points = nullptr;
    desc->degrees = nullptr;
    desc->segmentCount = p.segmentCount;
    auto* points = AllocArray<VecVertex>(n);
    auto* degrees = AllocArray<int32_t>(p.segmentCount);
    // A record with no stored degrees has a count of 0, and null arrays are then no error.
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

int VecBezierChainFreeData(void* description) {
    auto* desc = static_cast<VecBezierChainDesc*>(description);
    // The points are freed only while the segment count is above zero, so a caller must not clear
    // the count before this call.
    if (desc->segmentCount > 0) KernelMemFree(desc->points);
    KernelMemFree(desc->degrees);
    desc->points = nullptr;
    desc->degrees = nullptr;
    return 1;
}

// The stored arrays keep their lengths, so a description of another shape is
// refused before anything changes.
int VecBezierChainSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    const auto* desc = static_cast<const VecBezierChainDesc*>(description);
    VecBezierChainPart p = VecBezierChainPartOf(r);
    const int stored = VecBezierChainStoredCount(p);
    // Only the number of segments and the total of points must match: stored degrees 2, 3 may
    // become 3, 2, as both make 6 points. A record with no degrees counts 0 and never matches,
    // since a valid count is at least 3.
    if (desc->segmentCount != p.segmentCount ||
        VecBezierChainPointCount(desc->segmentCount, desc->degrees) != stored || !desc->points ||
        !PointsFinite(desc->points, stored))
        return FLT_ERR_BAD_ARGUMENT;
    // The header is copied because the record is looked up afresh after the pool calls, and the
    // old pointer is not used again.
    const VecObjectHeader header = r->header;
    int result = VecPoolReplacePoints(doc, stored, desc->points, p.pointIndexes, nullptr);
    // This writes straight into the array the record already owns; of the part's own fields only
    // the pen index can change.
    if (result == 1) std::memcpy(p.degrees, desc->degrees, static_cast<size_t>(p.segmentCount) * sizeof(int32_t));
    if (result == 1) result = VecPoolReplacePen(doc, &desc->pen, &p.penIndex);
    r = VecObjectResolve(doc, &header, 0, nullptr);
    if (!r) return VEC_ERR_NO_OBJECT;
    // Done even after a failed step, since points or pen may already have been replaced by then;
    // the first error is still the one returned.
    PutPart(r, p);
    const int bounds = VecBezierChainUpdateBounds(doc, r);
    return result == 1 ? bounds : result;
}

int VecBezierChainCopyData(void* out, const void* in) {
    const auto* src = static_cast<const VecBezierChainDesc*>(in);
    auto* dst = static_cast<VecBezierChainDesc*>(out);
    // The plain copy brings the pen and header across but also the source's pointers. They are
    // cleared at once so that a failed copy never leaves two descriptions owning the same arrays.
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

// With movePoints 0 only the record's box is transformed. VecTransformObjects uses that form,
// moves the shared points itself and then has the bounds recomputed.
int VecBezierChainTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    if (!movePoints) return VecObjectTransformBounds(t, r);
    int n;
    int32_t* indexes;
    VecBezierChainPoints(r, &n, &indexes, doc, nullptr, nullptr);
    VecMovePoolPoints(doc, t, n, indexes);
    // The exact box of the moved points, which also holds under rotation.
    return VecBezierChainUpdateBounds(doc, r);
}

int VecBezierChainRelease(VectorDocument* doc, VecObjectRecord* r) {
    VecBezierChainPart p = VecBezierChainPartOf(r);
    // The count is derived from the degrees, so it has to be taken before they are freed.
    const int result = VecPoolReleaseSet(doc, VecBezierChainStoredCount(p), p.pointIndexes, p.penIndex, -1, -1, -1, 1);
    KernelMemFree(p.degrees);
    p.pointIndexes = nullptr;
    p.degrees = nullptr;
    p.segmentCount = 0;
    // Puts the cleared part back so the record no longer names the released arrays; its stored
    // count is 0 from here on.
    PutPart(r, p);
    return result;
}

// The control polygon stands in for the curve.
int VecBezierChainHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                          VecSlotArray*, int, int outline, VecObjectRecord* r) {
    // Without the outline request there is never a hit, as no filled area is tested.
    if (!outline) return 0;
    int n = 0;
    int32_t* indexes = nullptr;
    VecBezierChainPoints(r, &n, &indexes, doc, nullptr, nullptr);
    return VecHitTestEdges(doc, view, t, point, n, indexes, nullptr, 0);
}

// One segment: a chain of its own, or when everything is taken apart the
// lines through its samples.
int ExplodeSegment(VecExplodePieces* p, const VecVertex* controls, int32_t degree) {
    if (p->flags & VEC_EXPLODE_ALL) {
        VecVertex samples[VEC_BEZIER_SAMPLES];
        const int result = VecBezierSegmentSample(controls, samples, degree);
        return result == 1 ? VecExplodeLines(p, samples, VEC_BEZIER_SAMPLES, 0) : result;
    }
    VecBezierChainDesc chain;
    std::memset(&chain, 0, sizeof chain);
    chain.header.size = sizeof chain;
    // The description borrows the controls and the address of the degree parameter, so it is valid
    // only during this call and must not go to VecBezierChainFreeData. The cast is needed because
    // the field is not const.
    chain.points = const_cast<VecVertex*>(controls);
    chain.segmentCount = 1;
    chain.pen = p->pen;
    chain.degrees = &degree;
    return VecExplodeAdd(p, VEC_OBJ_BEZIER_CHAIN, &chain);
}

int VecBezierChainExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecExplodeObject(doc, header, flags, [](VecExplodePieces* p, VecAnyDesc* d) {
        const VecBezierChainDesc& chain = d->bezierChain;
        int result = 1;
        int64_t first = 0;
        for (int k = 0; k < chain.segmentCount && result == 1; ++k) {
            result = ExplodeSegment(p, chain.points + first, chain.degrees[k]);
            // Advances by the degree, not by degree + 1, because the last point of one segment is
            // the first of the next: degrees 3 and 2 use points 0 to 3 and 3 to 5.
            first += chain.degrees[k];
        }
        return result;
    });
}

int VecBezierChainEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) {
    // Passes on the control points as they are, without sampling the curve.
    return VecEmitRecord(ctx, r, [](VecEmitContext* c, const VecObjectRecord*, VecAnyDesc* d) {
        const VecBezierChainDesc& chain = d->bezierChain;
        VecEmitPoints(c, chain.points, VecBezierChainPointCount(chain.segmentCount, chain.degrees));
        return 1;
    });
}

// The index list, the count and pen, then the degree list.
int VecBezierChainWrite(int handle, const VecObjectRecord* r) {
    const VecBezierChainPart p = VecBezierChainPartOf(r);
    const int n = VecBezierChainStoredCount(p);
    VecNativeFields fields;
    // The fields follow the order of VecBezierChainPart: index pointer, segment count, pen index,
    // degree pointer.
    fields.Pointer().Int(p.segmentCount).Int(p.penIndex).Pointer();  // between the index and degree lists
    int result = VecStreamWriteArray(handle, n, sizeof(int32_t), p.pointIndexes);
    if (result == 1) result = fields.Write(handle);
    if (result == 1) result = VecStreamWriteArray(handle, p.segmentCount, sizeof(int32_t), p.degrees);
    // The padding is worked out from the fixed fields alone; the lengths of the two lists do not
    // enter into it.
    return result == 1 ? VecObjectWritePadding(handle, VEC_NATIVE_COMMON_SIZE + fields.Size()) : result;
}

// Looks at the shape only; whether coordinates are finite is checked when storing or setting data.
int VecBezierChainValidate(void* description) {
    const auto* desc = static_cast<const VecBezierChainDesc*>(description);
    if (VecBezierChainPointCount(desc->segmentCount, desc->degrees) < 0 || !desc->points)
        return FLT_ERR_BAD_ARGUMENT;
    return 1;
}

}  // namespace

// Returns one point plus the sum of the degrees, or -1 for a refused shape. Degrees 3, 3, 2 give 1
// + 3 + 3 + 2 = 9 points and a work sum of 9 + 9 + 4 = 22.
int VecBezierChainPointCount(int segmentCount, const int* degrees) {
    if (segmentCount < 1 || !degrees) return -1;
    int64_t points = 1, work = 0;
    for (int i = 0; i < segmentCount; ++i) {
        if (degrees[i] < 2 || degrees[i] > VEC_BEZIER_CHAIN_MAX_DEGREE) return -1;
        points += degrees[i];
        work += int64_t{degrees[i]} * degrees[i];
        // Tested at each step, so a long list is refused as soon as it passes the limit and the
        // 64-bit sums stay small.
        if (work > VEC_BEZIER_CHAIN_MAX_WORK) return -1;
        // Each point costs a 28-byte vertex; keep every array size in range.
        if (points > INT32_MAX / static_cast<int64_t>(sizeof(VecVertex))) return -1;
    }
    return static_cast<int>(points);
}

// The stored degrees were checked when stored, so the count is known good.
int VecBezierChainStoredCount(const VecBezierChainPart& p) {
    // Missing degrees give 0 and not -1, so loops and array sizes based on the result simply come
    // out empty.
    return p.degrees ? VecBezierChainPointCount(p.segmentCount, p.degrees) : 0;
}

// Attributes go through the polyline's functions and the outline entry is VecOpNoOutline; the
// other entries are the handlers above.
const VecObjectOps VecBezierChainOps = {
    .points = VecBezierChainPoints,
    .hitTest = VecBezierChainHitTest,
    .store = VecBezierChainStore,
    .updateBounds = VecBezierChainUpdateBounds,
    .getData = VecBezierChainGetData,
    .setData = VecBezierChainSetData,
    .freeData = VecBezierChainFreeData,
    .explode = VecBezierChainExplode,
    .validate = VecBezierChainValidate,
    .copyData = VecBezierChainCopyData,
    .transform = VecBezierChainTransform,
    .release = VecBezierChainRelease,
    .setAttrs = VecPolylineSetAttrs,
    .getAttrs = VecPolylineGetAttrs,
    .emitTransformed = VecBezierChainEmitTransformed,
    .write = VecBezierChainWrite,
    .outline = VecOpNoOutline,
};
