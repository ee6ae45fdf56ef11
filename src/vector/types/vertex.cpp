/*
 * Implements the object operations for a single point and gathers them in the table at the end,
 * through which they are reached. Most of them forward to the shared fixed-point routines, passing
 * VEC_FIXED_VERTEX to say which layout to work on. Hit testing, copying, exploding and emitting
 * have code of their own here. The point itself lives in the document's pool, and the record's
 * part holds its index. Three functions stay outside the unnamed namespace so that other types can
 * use them.
 */
#include "vector/types/vertex.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "vector/emit.h"
#include "vector/explode.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/projection.h"
#include "vector/store.h"
#include "vector/types/fixed_points.h"
#include "vector/types/rows.h"

// The vertex's SetAttrs and GetAttrs serve the two arcs: their pens sit where
// the vertex's does.
static_assert(offsetof(VecArcDesc, pen) == offsetof(VecVertexDesc, pen));
static_assert(offsetof(VecEllipseArcDesc, pen) == offsetof(VecVertexDesc, pen));

int VecVertexPoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    return VecFixedPoints(VEC_FIXED_VERTEX, r, count, indexes);
}

// The description may belong to an arc instead of a vertex, so this relies on the pen offsets
// asserted above. The font argument is ignored.
int VecVertexSetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    return VecFixedSetAttrs(VEC_FIXED_VERTEX, desc, pen, brush);
}

int VecVertexGetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    return VecFixedGetAttrs(VEC_FIXED_VERTEX, desc, pen, brush);
}

namespace {

// Compares in view coordinates: the point is projected first, so the tolerance does not grow or
// shrink with the zoom. The limit is inclusive: with tolerance 5, a click 3 across and 4 down from
// the point is exactly 5 away and hits.
int VecVertexHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray*, int, int, VecObjectRecord* r) {
    const VecVertexPart part = VecTypePartOf<VecVertexPart>(r);
    VecVertex v;
    // A point that cannot be fetched counts as a miss, not as an error.
    if (VecPoolGetPoint(doc, part.pointIndex, &v) != 1) return 0;
    const POINT p = VecViewProjectThrough(view, t, v);
    return std::hypot(point[0] - p.x, point[1] - p.y) <= doc->hit.tolerance ? 1 : 0;
}

int VecVertexStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecFixedStore(VEC_FIXED_VERTEX, doc, c, desc, out, slot);
}

int VecVertexUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    return VecFixedUpdateBounds(VEC_FIXED_VERTEX, doc, r);
}

int VecVertexGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) {
    return VecFixedGetData(VEC_FIXED_VERTEX, doc, r, desc);
}

int VecVertexSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecFixedSetData(VEC_FIXED_VERTEX, doc, r, desc);
}

// A bytewise copy, so a pointer inside the description would be shared by both copies.
int VecVertexCopyData(void* out, const void* in) {
    std::memcpy(out, in, sizeof(VecVertexDesc));
    return 1;
}

int VecVertexTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecFixedTransform(VEC_FIXED_VERTEX, doc, t, r, movePoints);
}

int VecVertexRelease(VectorDocument* doc, VecObjectRecord* r) { return VecFixedRelease(VEC_FIXED_VERTEX, doc, r); }

// Only when everything is taken apart: a point becomes a line of no length.
int VecVertexExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    // Without the flag the vertex is left whole, and that counts as success.
    if (!(flags & VEC_EXPLODE_ALL)) return 1;
    return VecExplodeObject(doc, header, flags, [](VecExplodePieces* p, VecAnyDesc* d) {
        const VecVertex point = d->vertex.point;
        return VecExplodeLine(p, point, point);
    });
}

int VecVertexEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) {
    return VecEmitRecord(ctx, r, [](VecEmitContext* c, const VecObjectRecord*, VecAnyDesc* d) {
        VecEmitPoints(c, &d->vertex.point, 1);
        return 1;
    });
}

int VecVertexWrite(int handle, const VecObjectRecord* r) { return VecFixedWrite(VEC_FIXED_VERTEX, handle, r); }

}  // namespace

// Designated initialisers must follow the member order of VecObjectOps, and a member not named
// here would be null.
const VecObjectOps VecVertexOps = {
    .points = VecVertexPoints,
    .hitTest = VecVertexHitTest,
    .store = VecVertexStore,
    .updateBounds = VecVertexUpdateBounds,
    .getData = VecVertexGetData,
    .setData = VecVertexSetData,
    .freeData = VecOpSucceed,
    .explode = VecVertexExplode,
    .validate = VecOpSucceed,
    .copyData = VecVertexCopyData,
    .transform = VecVertexTransform,
    .release = VecVertexRelease,
    .setAttrs = VecVertexSetAttrs,
    .getAttrs = VecVertexGetAttrs,
    .emitTransformed = VecVertexEmitTransformed,
    .write = VecVertexWrite,
    .outline = VecOpNoOutline,
};
