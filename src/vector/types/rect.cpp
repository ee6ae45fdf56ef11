/*
 * Keeps a box as two pool points, a pen and a brush, and expands it to four corners when hit
 * testing, exploding or conversion needs them. Storing, reading, attributes and writing go through
 * the fixed-point handlers, told the type by VEC_FIXED_RECT. Two corners cannot hold a box turned
 * out of the axes, so transforming stores a polygon in the rectangle's slot, while emitting builds
 * a polygon for the output and leaves the record alone. Both rely on VecRectToPolygon, whose point
 * array passes to the receiver.
 */
#include "vector/types/rect.h"

#include <cstring>

#include "platform/gdi/gdi_types.h"
#include "vector/bounds.h"
#include "vector/emit.h"
#include "vector/explode.h"
#include "vector/geometry.h"
#include "vector/hit_test.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/types/fixed_points.h"
#include "vector/types/line.h"
#include "vector/types/record_steps.h"
#include "vector/types/rows.h"

// The z follows the corner that supplies the y: a = (0, 0, 1) and b = (10, 5, 2) give (0, 0, 1),
// (0, 5, 2), (10, 5, 2) and (10, 0, 1).
void VecRectCorners(const VecVertex& a, const VecVertex& b, VecVertex out[4]) {
    out[0] = {a.x, a.y, a.z, 0};
    out[1] = {a.x, b.y, b.z, 0};
    out[2] = {b.x, b.y, b.z, 0};
    out[3] = {b.x, a.y, a.z, 0};
}

// The box's four edges with outline set; otherwise its interior, when the
// document asks for interiors.
int VecRectHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray*, int, int outline, VecObjectRecord* r) {
    VecVertex a, b, corners[4];
    // Words 0 and 1 of the record are the corners' pool indexes; if either point cannot be read,
    // the box counts as not hit.
    if (VecPoolGetPoint(doc, VecFixedWord(r, 0), &a) != 1 || VecPoolGetPoint(doc, VecFixedWord(r, 1), &b) != 1)
        return 0;
    VecRectCorners(a, b, corners);
    if (outline) return VecHitTestEdges(doc, view, t, point, 4, nullptr, corners, 1);
    return VecHitTestsInsides(doc) ? VecHitTestInside(doc, view, t, point, 4, nullptr, corners, ALTERNATE) : 0;
}

// With t null the polygon keeps the rectangle's own coordinates. On success the caller owns
// out->points. Once the arguments have passed, a failure leaves it null, because out is zeroed
// first and the array is dropped again if the pen or brush cannot be copied.
int VecRectToPolygon(VectorDocument* doc, const VecTransform* t, const VecObjectRecord* rect, VecPolygonDesc* out) {
    if (!doc || !rect || !out) return FLT_ERR_BAD_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    VecObjectHeaderInit(&out->header);
    out->header.size = sizeof(VecPolygonDesc);
    out->header.type = VEC_OBJ_POLYGON;
    out->header.rop2 = rect->header.rop2;
    out->header.flags = rect->header.flags;
    out->header.userValue = rect->header.userValue;
    VecVertex a, b;
    int r = VecPoolGetPoint(doc, VecFixedWord(rect, 0), &a);
    if (r == 1) r = VecPoolGetPoint(doc, VecFixedWord(rect, 1), &b);
    if (r != 1) return r;
    out->points = static_cast<VecVertex*>(KernelMemAlloc(4 * sizeof(VecVertex)));
    if (!out->points) return FLT_ERR_NO_MEMORY;
    VecRectCorners(a, b, out->points);
    for (int i = 0; i < 4 && t; ++i) VecTransformApply(t, &out->points[i], &out->points[i]);
    out->count = 4;
    out->fillMode = 2;
    r = VecPoolCopyPen(doc, VecFixedWord(rect, 2), &out->pen);
    if (r == 1) r = VecPoolCopyBrush(doc, VecFixedWord(rect, 3), &out->brush);
    if (r != 1) {
        KernelMemFree(out->points);
        out->points = nullptr;
    }
    return r;
}

namespace {

int VecRectStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecFixedStore(VEC_FIXED_RECT, doc, c, desc, out, slot);
}

int VecRectGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) {
    return VecFixedGetData(VEC_FIXED_RECT, doc, r, desc);
}

int VecRectSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecFixedSetData(VEC_FIXED_RECT, doc, r, desc);
}

int VecRectCopyData(void* out, const void* in) {
    std::memcpy(out, in, sizeof(VecRectDesc));
    return 1;
}

// A turn an axis-parallel box cannot follow stores a polygon in the
// rectangle's slot and releases the rectangle's references.
int VecRectTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    // Moving comes first, so the conversion below reads the corners at their final place and is
    // given no transform of its own.
    if (movePoints) VecMovePoolPoints(doc, t, 2, reinterpret_cast<int32_t*>(r->typePart));
    if (!VecTransformIsRotated(t, 1)) return VecObjectTransformBounds(t, r);
    VecPolygonDesc polygon;
    int result = VecRectToPolygon(doc, nullptr, r, &polygon);
    if (result != 1) return result;
    // The store below writes into this record's slot, so the rectangle is kept as a copy from
    // which its references can still be released.
    const VecObjectRecord old = *r;
    int resolved = 1;
    VecContainer* c = VecObjectContainer(doc, &old.header, 1, &resolved);
    VecObjectHeader stored{};
    result = c ? VecObjectStore(doc, c, VEC_OBJ_POLYGON, &polygon, &stored, old.header.slot, nullptr) : resolved;
    // The description owns the point array made by the conversion, so it is freed whether or not
    // the store worked.
    VecObjectFreeData(VEC_OBJ_POLYGON, &polygon);
    if (result != 1) return result;
    // The rectangle's references go only after the polygon is in place; a failed store has already
    // returned with them still held.
    result = VecObjectRemove(doc, &old, 0);
    VecExtensionRelease(doc, old.extension);
    if (result != 1) return result;
    VecObjectRecord* fresh = VecObjectResolve(doc, &stored, 0, &resolved);
    if (!fresh) return resolved;
    // Points already moved here give exact bounds; otherwise the caller moves them.
    if (movePoints) return VecOps(VEC_OBJ_POLYGON).updateBounds(doc, fresh);
    return VecObjectTransformBounds(t, fresh);
}

int VecRectRelease(VectorDocument* doc, VecObjectRecord* r) { return VecFixedRelease(VEC_FIXED_RECT, doc, r); }

int VecRectExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecExplodeObject(doc, header, flags, [](VecExplodePieces* p, VecAnyDesc* d) {
        VecVertex corners[4];
        VecRectCorners(d->rect.corner1, d->rect.corner2, corners);
        return VecExplodeLines(p, corners, 4, 1);
    });
}

// A box the transform turns out of the axes is emitted as the polygon it
// becomes, keeping the rectangle's place in its container.
int PlaceRect(VecEmitContext* ctx, const VecObjectRecord* r, VecAnyDesc* d) {
    if (!VecTransformIsRotated(&ctx->transform, 1)) {
        VecEmitPoints(ctx, &d->rect.corner1, 1);
        VecEmitPoints(ctx, &d->rect.corner2, 1);
        return 1;
    }
    VecPolygonDesc polygon;
    const int result = VecRectToPolygon(ctx->doc, &ctx->transform, r, &polygon);
    if (result != 1) return result;
    // The conversion carries over rop2, flags and the user value but not the place, so layer,
    // group and slot are filled in here.
    polygon.header.layer = r->header.layer;
    polygon.header.group = r->header.group;
    polygon.header.slot = r->header.slot;
    std::memcpy(&d->polygon, &polygon, sizeof polygon);
    return 1;
}

int VecRectEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecEmitRecord(ctx, r, PlaceRect); }

int VecRectWrite(int handle, const VecObjectRecord* r) { return VecFixedWrite(VEC_FIXED_RECT, handle, r); }

int VecRectSetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    return VecFixedSetAttrs(VEC_FIXED_RECT, desc, pen, brush);
}

int VecRectGetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    return VecFixedGetAttrs(VEC_FIXED_RECT, desc, pen, brush);
}

}  // namespace

// Points and bounds are borrowed from the line's handlers, so the two corner indexes must stay
// where those handlers look for them.
const VecObjectOps VecRectOps = {
    .points = VecLinePoints,
    .hitTest = VecRectHitTest,
    .store = VecRectStore,
    .updateBounds = VecLineUpdateBounds,
    .getData = VecRectGetData,
    .setData = VecRectSetData,
    .freeData = VecOpSucceed,
    .explode = VecRectExplode,
    .validate = VecOpSucceed,
    .copyData = VecRectCopyData,
    .transform = VecRectTransform,
    .release = VecRectRelease,
    .setAttrs = VecRectSetAttrs,
    .getAttrs = VecRectGetAttrs,
    .emitTransformed = VecRectEmitTransformed,
    .write = VecRectWrite,
    .outline = VecOpNoOutline,
};
