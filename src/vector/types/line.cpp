/*
 * Handles line objects, two pool points and a pen, by passing VEC_FIXED_LINE to the shared
 * fixed-point code. Hit testing and emitting are done here instead, because they need the two ends
 * as a segment. VecLineOps gathers the handlers into one table, through which the line type is
 * reached.
 */
#include "vector/types/line.h"

#include <cstring>

#include "vector/emit.h"
#include "vector/hit_test.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/types/fixed_points.h"
#include "vector/types/rows.h"

// Hands out a pointer into r and not a copy, so writing through indexes changes which pool points
// the line uses.
int VecLinePoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    return VecFixedPoints(VEC_FIXED_LINE, r, count, indexes);
}

int VecLineUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecFixedUpdateBounds(VEC_FIXED_LINE, doc, r); }

int VecLineWrite(int handle, const VecObjectRecord* r) { return VecFixedWrite(VEC_FIXED_LINE, handle, r); }

namespace {

// Works on the pool's current points, not on the record's bounds. An end that cannot be read makes
// the line a miss, returned as 0, and not an error.
int VecLineHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray*, int, int, VecObjectRecord* r) {
    const VecLinePart part = VecTypePartOf<VecLinePart>(r);
    VecVertex a, b;
    if (VecPoolGetPoint(doc, part.pointIndexes[0], &a) != 1 || VecPoolGetPoint(doc, part.pointIndexes[1], &b) != 1)
        return 0;
    return VecHitTestSegment(doc, view, t, point, &a, &b, nullptr, nullptr);
}

int VecLineStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecFixedStore(VEC_FIXED_LINE, doc, c, desc, out, slot);
}

int VecLineGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) {
    return VecFixedGetData(VEC_FIXED_LINE, doc, r, desc);
}

int VecLineSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecFixedSetData(VEC_FIXED_LINE, doc, r, desc);
}

// A plain byte copy: both buffers must hold a full VecLineDesc and must not overlap.
int VecLineCopyData(void* out, const void* in) {
    std::memcpy(out, in, sizeof(VecLineDesc));
    return 1;
}

int VecLineTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecFixedTransform(VEC_FIXED_LINE, doc, t, r, movePoints);
}

int VecLineRelease(VectorDocument* doc, VecObjectRecord* r) { return VecFixedRelease(VEC_FIXED_LINE, doc, r); }

// The brush is passed on but has no effect, as the line layout's brush offset is -1.
int VecLineSetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    return VecFixedSetAttrs(VEC_FIXED_LINE, desc, pen, brush);
}

int VecLineGetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    return VecFixedGetAttrs(VEC_FIXED_LINE, desc, pen, brush);
}

int VecLineEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) {
    return VecEmitRecord(ctx, r, [](VecEmitContext* c, const VecObjectRecord*, VecAnyDesc* d) {
        // The ends are separate fields, not an array, so each goes out as a run of one point,
        // start before end.
        VecEmitPoints(c, &d->line.start, 1);
        VecEmitPoints(c, &d->line.end, 1);
        return 1;
    });
}

}  // namespace

// A line keeps no outline and has no explode step of its own, so those entries are the shared
// stand-by handlers; a line's shape is read from its two points.
const VecObjectOps VecLineOps = {
    .points = VecLinePoints,
    .hitTest = VecLineHitTest,
    .store = VecLineStore,
    .updateBounds = VecLineUpdateBounds,
    .getData = VecLineGetData,
    .setData = VecLineSetData,
    .freeData = VecOpSucceed,
    .explode = VecOpSucceed,
    .validate = VecOpSucceed,
    .copyData = VecLineCopyData,
    .transform = VecLineTransform,
    .release = VecLineRelease,
    .setAttrs = VecLineSetAttrs,
    .getAttrs = VecLineGetAttrs,
    .emitTransformed = VecLineEmitTransformed,
    .write = VecLineWrite,
    .outline = VecOpNoOutline,
};
