/*
 * Supplies the handler table for open figures through a point list. Polylines and polybeziers use
 * the same description struct and the same handlers, and the type in the header tells them apart
 * where it matters. Most handlers only pass their arguments on to the shared list functions; hit
 * testing, validation and exploding have their own logic here. The handlers outside the unnamed
 * namespace can also be put into other types' tables, as the polygon does with points and bounds.
 */
#include "vector/types/polyline.h"

#include <cstddef>

#include "vector/explode.h"
#include "vector/hit_test.h"
#include "vector/ops.h"
#include "vector/types/pointlist.h"
#include "vector/types/rows.h"

// The polygon is served here too: its part begins like a polyline's.
static_assert(offsetof(VecPolygonPart, pointIndexes) == offsetof(VecPolylinePart, pointIndexes));
// Both offsets must match, or a polygon record read as a polyline would give a wrong list or
// length.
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

int VecPolylineHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                       VecSlotArray*, int, int outline, VecObjectRecord* r) {
    if (!outline) return 0;
    int count = 0;
    int32_t* indexes = nullptr;
    // Fetches the stored list itself, not a copy, so it must not be freed here. No callback is
    // needed.
    VecPolylinePoints(r, &count, &indexes, doc, nullptr, nullptr);
    // The last 0 leaves the end point unconnected to the first; the polygon passes 1 there to
    // include its closing edge.
    return VecHitTestEdges(doc, view, t, point, count, indexes, nullptr, 0);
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
    // An empty polyline is valid, even with a null array. A negative count, or points announced
    // without an array, is not.
    if (desc->count < 0 || (desc->count > 0 && !desc->points)) return FLT_ERR_BAD_ARGUMENT;
    // 4 points make one cubic and 7 make two, as (7 - 1) % 3 is 0; 6 points leave a remainder of 2
    // and are refused. The test for fewer than 4 is needed because a single point would pass the
    // remainder test.
    if (desc->header.type == VEC_OBJ_POLYBEZIER && (desc->count < 4 || (desc->count - 1) % 3 != 0))
        return FLT_ERR_BAD_ARGUMENT;
    return 1;
}

// A polyline into its lines; a polybezier into one piece per cubic.
int VecPolylineExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecExplodeObject(doc, header, flags, [](VecExplodePieces* p, VecAnyDesc* d) {
        const VecPolylineDesc& line = d->polyline;
        // The type has to be checked first: taken as plain lines, a polybezier would fall apart
        // into the lines between its control points.
        if (line.header.type == VEC_OBJ_POLYBEZIER) return VecExplodePolyBezier(p, line.points, line.count);
        return VecExplodeLines(p, line.points, line.count, 0);
    });
}

int VecPolylineEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecListEmitTransformed(ctx, r); }

int VecPolylineWrite(int handle, const VecObjectRecord* r) { return VecListWrite(handle, r); }

}  // namespace

// One table serves both types, so a handler that must treat them differently has to look at the
// type in the record or description it gets.
const VecObjectOps VecPolylineOps = {
    .points = VecPolylinePoints,
    .hitTest = VecPolylineHitTest,
    .store = VecPolylineStore,
    .updateBounds = VecPolylineUpdateBounds,
    .getData = VecPolylineGetData,
    .setData = VecPolylineSetData,
    .freeData = VecPolylineFreeData,
    .explode = VecPolylineExplode,
    .validate = VecPolylineValidate,
    .copyData = VecPolylineCopyData,
    .transform = VecPolylineTransform,
    .release = VecPolylineRelease,
    .setAttrs = VecPolylineSetAttrs,
    .getAttrs = VecPolylineGetAttrs,
    .emitTransformed = VecPolylineEmitTransformed,
    .write = VecPolylineWrite,
    .outline = VecOpNoOutline,
};
