// Polygon objects (type 6): a closed figure through a point list, with a
// pen, a brush and a fill mode.
#include <cstddef>
#include <cstring>

#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/types/polyline.h"
#include "vector/types/record_steps.h"
#include "vector/types/table.h"

namespace {

VecPolygonPart PartOf(const VecObjectRecord* r) {
    VecPolygonPart p;
    std::memcpy(&p, r->typePart, sizeof p);
    return p;
}
void SetPart(VecObjectRecord* r, const VecPolygonPart& p) { std::memcpy(r->typePart, &p, sizeof p); }

int32_t* AllocIndexes(int n) {
    return static_cast<int32_t*>(KernelMemAlloc(static_cast<size_t>(n) * sizeof(int32_t)));
}

int VecPolygonStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    auto* desc = static_cast<VecPolygonDesc*>(const_cast<void*>(description));
    VecObjectRecord rec;
    VecRecordBegin(&rec, c, desc);
    VecPolygonPart part{};
    part.pointCount = desc->count;
    part.fillMode = desc->fillMode;
    part.pointIndexes = AllocIndexes(desc->count);
    if (!part.pointIndexes) return FLT_ERR_NO_MEMORY;
    int r = VecPoolAddSet(doc, desc->count, desc->points, part.pointIndexes, &desc->pen, &part.penIndex,
                          &desc->brush, &part.brushIndex, nullptr, nullptr, nullptr, nullptr);
    if (r != 1) {
        KernelMemFree(part.pointIndexes);
        return r;
    }
    SetPart(&rec, part);
    const int length = static_cast<int>(offsetof(VecObjectRecord, typePart) + sizeof part);
    const int placed = VecRecordPlace(c, rec, length, slot);
    if (placed < 0) {
        VecPoolReleaseSet(doc, part.pointCount, part.pointIndexes, part.penIndex, part.brushIndex, -1, -1, 1);
        return placed;
    }
    VecObjectRecord* stored = VecRecordPlaced(c, placed);
    VecPolylineUpdateBounds(doc, stored);
    if (out) *out = stored->header;
    return 1;
}

int VecPolygonGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    const VecPolygonPart p = PartOf(r);
    desc->count = p.pointCount;
    desc->fillMode = p.fillMode;
    desc->points = static_cast<VecVertex*>(KernelMemAlloc(static_cast<size_t>(p.pointCount) * sizeof(VecVertex)));
    if (!desc->points) return FLT_ERR_NO_MEMORY;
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
    if (desc->count != p.pointCount || !desc->points) return FLT_ERR_BAD_ARGUMENT;
    const VecObjectHeader header = r->header;
    int result = VecPoolReplacePoints(doc, p.pointCount, desc->points, p.pointIndexes, nullptr);
    if (result == 1) result = VecPoolReplacePen(doc, &desc->pen, &p.penIndex);
    if (result == 1) result = VecPoolReplaceBrush(doc, &desc->brush, &p.brushIndex);
    p.fillMode = desc->fillMode;
    r = VecObjectResolve(doc, &header, 0, nullptr);
    SetPart(r, p);
    VecPolylineUpdateBounds(doc, r);
    return result;
}

int VecPolygonValidate(void* d) {
    auto* desc = static_cast<VecPolygonDesc*>(d);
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

}  // namespace

const VecObjectOps VecPolygonOps = {
    .points = VecPolylinePoints,
    .hitTest = VecOpSucceed,
    .store = VecPolygonStore,
    .updateBounds = VecPolylineUpdateBounds,
    .getData = VecPolygonGetData,
    .setData = VecPolygonSetData,
    .freeData = VecPolygonFreeData,
    .explode = VecOpSucceed,
    .validate = VecPolygonValidate,
    .copyData = VecOpSucceed,
    .transform = VecPolygonTransform,
    .release = VecPolygonRelease,
    .setAttrs = VecPolygonSetAttrs,
    .getAttrs = VecPolygonGetAttrs,
    .emitTransformed = VecOpSucceed,
    .write = VecOpSucceed,
};
