#include "vector/types/polyline.h"

#include <cstddef>

#include "vector/ops.h"
#include "vector/types/pointlist.h"
#include "vector/types/table.h"

// The polygon is served here too: its part begins like a polyline's.
static_assert(offsetof(VecPolygonPart, pointIndexes) == offsetof(VecPolylinePart, pointIndexes));
static_assert(offsetof(VecPolygonPart, pointCount) == offsetof(VecPolylinePart, pointCount));
// The Bezier chain's pen sits where the polyline's does.
static_assert(offsetof(VecBezierChainDesc, pen) == offsetof(VecPolylineDesc, pen));

int VecPolylinePoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument* doc, void* callback,
                      void* user) {
    return VecListPoints(r, count, indexes, doc, callback, user);
}

int VecPolylineUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecListUpdateBounds(doc, r); }
int VecPolylineFreeData(void* desc) { return VecListFreeData(desc); }
int VecPolylineCopyData(void* out, const void* in) { return VecListCopyData(out, in); }

int VecPolylineTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecListTransform(doc, t, r, movePoints);
}

int VecPolylineRelease(VectorDocument* doc, VecObjectRecord* r) { return VecListRelease(doc, r); }

int VecPolylineSetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont* font) {
    return VecListSetAttrs(desc, pen, brush, font);
}

int VecPolylineGetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont* font) {
    return VecListGetAttrs(desc, pen, brush, font);
}

namespace {

int VecPolylineStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecListStore(doc, c, desc, out, slot);
}

int VecPolylineGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecListGetData(doc, r, desc); }

int VecPolylineSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecListSetData(doc, r, desc);
}

// A polybezier is whole cubic pieces: 1 + 3k points, at least one piece.
int VecPolylineValidate(void* d) {
    auto* desc = static_cast<VecPolylineDesc*>(d);
    if (desc->count < 0 || (desc->count > 0 && !desc->points)) return FLT_ERR_BAD_ARGUMENT;
    if (desc->header.type == VEC_OBJ_POLYBEZIER && (desc->count < 4 || (desc->count - 1) % 3 != 0))
        return FLT_ERR_BAD_ARGUMENT;
    return 1;
}

}  // namespace

const VecObjectOps VecPolylineOps = {
    .points = VecPolylinePoints,
    .hitTest = VecOpSucceed,
    .store = VecPolylineStore,
    .updateBounds = VecPolylineUpdateBounds,
    .getData = VecPolylineGetData,
    .setData = VecPolylineSetData,
    .freeData = VecPolylineFreeData,
    .explode = VecOpSucceed,
    .validate = VecPolylineValidate,
    .copyData = VecPolylineCopyData,
    .transform = VecPolylineTransform,
    .release = VecPolylineRelease,
    .setAttrs = VecPolylineSetAttrs,
    .getAttrs = VecPolylineGetAttrs,
    .emitTransformed = VecOpSucceed,
    .write = VecOpSucceed,
};
