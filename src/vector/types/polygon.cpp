// Polygon objects (type 6): a closed figure through a point list, with a
// pen, a brush and a fill mode.
#include <cstddef>
#include <cstring>

#include "vector/bounds.h"
#include "vector/emit.h"
#include "vector/explode.h"
#include "vector/hit_test.h"
#include "vector/native_writer.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/types/polyline.h"
#include "vector/types/record_steps.h"
#include "vector/types/rows.h"

namespace {

// Returns a copy of the type part, so changed fields reach the record only through SetPart. The
// copy's pointIndexes still points at the record's own list, so index changes made through it need
// no write back.
VecPolygonPart PartOf(const VecObjectRecord* r) { return VecTypePartOf<VecPolygonPart>(r); }
void SetPart(VecObjectRecord* r, const VecPolygonPart& p) { VecTypePartSet(r, p); }

int32_t* AllocIndexes(int n) {
    return static_cast<int32_t*>(KernelMemAlloc(static_cast<size_t>(n) * sizeof(int32_t)));
}

// Builds the record on the stack, puts the points, pen and brush into the pool, and only then
// places the record in the container. Each failure undoes the steps before it, so a failed store
// leaves no index list or pool entry without an owner.
int VecPolygonStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    auto* desc = static_cast<VecPolygonDesc*>(const_cast<void*>(description));
    VecObjectRecord rec;
    VecRecordBegin(&rec, c, desc);
    VecPolygonPart part{};
    part.pointCount = desc->count;
    part.fillMode = desc->fillMode;
    // The list has to exist before VecPoolAddSet, which writes one pool index per point into it.
    part.pointIndexes = AllocIndexes(desc->count);
    if (!part.pointIndexes) return FLT_ERR_NO_MEMORY;
    int r = VecPoolAddSet(doc, desc->count, desc->points, part.pointIndexes, &desc->pen, &part.penIndex,
                          &desc->brush, &part.brushIndex, nullptr, nullptr, nullptr, nullptr);
    if (r != 1) {
        KernelMemFree(part.pointIndexes);
        return r;
    }
    SetPart(&rec, part);
    // The length covers the record up to typePart plus the polygon's own part, not the whole type
    // area.
    const int length = static_cast<int>(offsetof(VecObjectRecord, typePart) + sizeof part);
    const int placed = VecRecordPlace(c, rec, length, slot);
    // A negative result is an error code and means that no record took over the pool entries, so
    // they are given back here. Any other value is the place that VecRecordFinish goes on with.
    if (placed < 0) {
        VecPoolReleaseSet(doc, part.pointCount, part.pointIndexes, part.penIndex, part.brushIndex, -1, -1, 1);
        return placed;
    }
    return VecRecordFinish(doc, c, placed, out);
}

// Fills the description with copies from the pool. The points go into a newly allocated array that
// belongs to the description, and VecPolygonFreeData releases it.
int VecPolygonGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    const VecPolygonPart p = PartOf(r);
    desc->count = p.pointCount;
    desc->fillMode = p.fillMode;
    desc->points = static_cast<VecVertex*>(KernelMemAlloc(static_cast<size_t>(p.pointCount) * sizeof(VecVertex)));
    if (!desc->points) return FLT_ERR_NO_MEMORY;
    // As long as g is 1 the next step runs; the first other result skips the rest and is returned.
    // The array stays in the description even then.
    int g = VecPoolGetPoints(doc, p.pointCount, p.pointIndexes, desc->points);
    if (g == 1) g = VecPoolCopyPen(doc, p.penIndex, &desc->pen);
    if (g == 1) g = VecPoolCopyBrush(doc, p.brushIndex, &desc->brush);
    return g;
}

int VecPolygonFreeData(void* description) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    KernelMemFree(desc->points);
    desc->points = nullptr;
    return 1;
}

// A different point count would not fit the stored index list.
int VecPolygonSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    const auto* desc = static_cast<const VecPolygonDesc*>(description);
    VecPolygonPart p = PartOf(r);
    // The points are replaced one for one: a polygon stored with 5 points takes only a description
    // with 5.
    if (desc->count != p.pointCount || !desc->points) return FLT_ERR_BAD_ARGUMENT;
    // Copied by value, because the record is looked up again through it once the pool calls are
    // done.
    const VecObjectHeader header = r->header;
    int result = VecPoolReplacePoints(doc, p.pointCount, desc->points, p.pointIndexes, nullptr);
    if (result == 1) result = VecPoolReplacePen(doc, &desc->pen, &p.penIndex);
    if (result == 1) result = VecPoolReplaceBrush(doc, &desc->brush, &p.brushIndex);
    // Reached after a failed replacement as well, so an index that an earlier step has already
    // changed still gets into the record.
    p.fillMode = desc->fillMode;
    r = VecObjectResolve(doc, &header, 0, nullptr);
    SetPart(r, p);
    // Has to follow SetPart, since the bounds are worked out from the stored record.
    VecPolylineUpdateBounds(doc, r);
    return result;
}

int VecPolygonValidate(void* d) {
    auto* desc = static_cast<VecPolygonDesc*>(d);
    // The smallest closed figure is a triangle, so 2 points are refused with VEC_ERR_BAD_TYPE. A
    // null array is reported separately, as a bad argument.
    if (desc->count < 3) return VEC_ERR_BAD_TYPE;
    return desc->points ? 1 : FLT_ERR_BAD_ARGUMENT;
}

// Unlike the other list types, the polygon's bounds follow the transform as
// a box even when its points are moved here.
int VecPolygonTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    const VecPolygonPart p = PartOf(r);
    if (movePoints) VecMovePoolPoints(doc, t, p.pointCount, p.pointIndexes);
    return VecObjectTransformBounds(t, r);
}

int VecPolygonRelease(VectorDocument* doc, VecObjectRecord* r) {
    const VecPolygonPart p = PartOf(r);
    return VecPoolReleaseSet(doc, p.pointCount, p.pointIndexes, p.penIndex, p.brushIndex, -1, -1, 1);
}

int VecPolygonSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont*) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    // A null pen or brush leaves that attribute as it is. The font is ignored, and the call still
    // succeeds.
    if (pen) desc->pen = *pen;
    if (brush) desc->brush = *brush;
    return 1;
}

int VecPolygonGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont*) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    if (pen) *pen = desc->pen;
    if (brush) *brush = desc->brush;
    return 1;
}

// Every edge, the closing one too, with outline set; otherwise the inside
// under the fill mode, when the document asks for insides.
int VecPolygonHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                      VecSlotArray*, int, int outline, VecObjectRecord* r) {
    const VecPolygonPart p = PartOf(r);
    // Tested before the document's setting for insides, so edges can be hit even when insides are
    // switched off.
    if (outline) return VecHitTestEdges(doc, view, t, point, p.pointCount, p.pointIndexes, nullptr, 1);
    if (!VecHitTestsInsides(doc)) return 0;
    return VecHitTestInside(doc, view, t, point, p.pointCount, p.pointIndexes, nullptr, p.fillMode);
}

int VecPolygonExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecExplodeObject(doc, header, flags, [](VecExplodePieces* p, VecAnyDesc* d) {
        // The closing 1 asks for the line from the last point back to the first as well.
        return VecExplodeLines(p, d->polygon.points, d->polygon.count, 1);
    });
}

int VecPolygonCopyData(void* out, const void* in) {
    auto* to = static_cast<VecPolygonDesc*>(out);
    const auto* from = static_cast<const VecPolygonDesc*>(in);
    *to = *from;
    // After the struct copy both descriptions hold the same array. Clearing the pointer keeps the
    // copy from freeing the source's points if it ends early or the allocation fails.
    to->points = nullptr;
    if (from->count <= 0 || !from->points) return 1;
    const size_t bytes = static_cast<size_t>(from->count) * sizeof(VecVertex);
    to->points = static_cast<VecVertex*>(KernelMemAlloc(bytes));
    if (!to->points) {
        // Keeps count in step with the null pointer, so nobody walks points that are not there.
        to->count = 0;
        return FLT_ERR_NO_MEMORY;
    }
    std::memcpy(to->points, from->points, bytes);
    return 1;
}

int VecPolygonEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) {
    return VecEmitRecord(ctx, r, [](VecEmitContext* c, const VecObjectRecord*, VecAnyDesc* d) {
        // Transforms the points in place in the description handed to the callback; the pool's
        // points are not touched.
        VecEmitPoints(c, d->polygon.points, d->polygon.count);
        return 1;
    });
}

// The index list, then count, pen, brush and fill mode.
int VecPolygonWrite(int handle, const VecObjectRecord* r) {
    const VecPolygonPart p = PartOf(r);
    VecNativeFields fields;
    // Only collects the values here; they go out after the list has been written. Pointer() holds
    // the place of pointIndexes, whose address means nothing in a file.
    fields.Pointer().Int(p.pointCount).Int(p.penIndex).Int(p.brushIndex).Int(p.fillMode);  // after the index list
    int result = VecStreamWriteArray(handle, p.pointCount, sizeof(int32_t), p.pointIndexes);
    if (result == 1) result = fields.Write(handle);
    // The padding is worked out from the common part and these fields alone; the index list is not
    // counted.
    return result == 1 ? VecObjectWritePadding(handle, VEC_NATIVE_COMMON_SIZE + fields.Size()) : result;
}

}  // namespace

// The handlers above are local to this file and are reached through this table. Points and bounds
// come from the polyline's handlers, which can read a polygon record because its part begins with
// the same two fields.
const VecObjectOps VecPolygonOps = {
    .points = VecPolylinePoints,
    .hitTest = VecPolygonHitTest,
    .store = VecPolygonStore,
    .updateBounds = VecPolylineUpdateBounds,
    .getData = VecPolygonGetData,
    .setData = VecPolygonSetData,
    .freeData = VecPolygonFreeData,
    .explode = VecPolygonExplode,
    .validate = VecPolygonValidate,
    .copyData = VecPolygonCopyData,
    .transform = VecPolygonTransform,
    .release = VecPolygonRelease,
    .setAttrs = VecPolygonSetAttrs,
    .getAttrs = VecPolygonGetAttrs,
    .emitTransformed = VecPolygonEmitTransformed,
    .write = VecPolygonWrite,
    .outline = VecOpNoOutline,
};
