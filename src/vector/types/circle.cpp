// Circle objects (type 8): a centre and a radius, with a pen and a brush.
#include "vector/ops.h"
#include "vector/types/curved.h"
#include "vector/types/ellipse.h"
#include "vector/types/rows.h"
#include "vector/types/vertex.h"

namespace {

// Gives the circle type its handlers by passing each call straight on to the shared curved-object
// code, which picks the circle's layout from the type stored in the record or description header.
// Control comes in through the table at the end, which adds the vertex points handler, the ellipse
// attribute handlers and the stock success handlers.
int VecCircleStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecCurvedStore(doc, c, desc, out, slot);
}

int VecCircleUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedUpdateBounds(doc, r); }

int VecCircleGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecCurvedGetData(doc, r, desc); }

int VecCircleSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecCurvedSetData(doc, r, desc);
}

int VecCircleCopyData(void* out, const void* in) { return VecCurvedCopyData(out, in); }

// A uniform scale without a turn out of the plane keeps the circle: radius 5 scaled by 2 becomes
// 10. Other transforms replace the object by a path, so the caller can't count on the type
// afterwards.
int VecCircleTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecCurvedTransform(doc, t, r, movePoints);
}

int VecCircleRelease(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedRelease(doc, r); }

int VecCircleHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray* buffer, int unused, int outline, VecObjectRecord* r) {
    return VecCurvedHitTest(doc, view, t, point, buffer, unused, outline, r);
}

// Does nothing and reports success unless the flags carry VEC_EXPLODE_ALL.
int VecCircleExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecCurvedExplode(doc, header, flags);
}

int VecCircleEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecCurvedEmitTransformed(ctx, r); }

int VecCircleWrite(int handle, const VecObjectRecord* r) { return VecCurvedWrite(handle, r); }

}  // namespace

// The attribute slots use the ellipse's handlers, while the outline slot hands out the list the
// record holds.
const VecObjectOps VecCircleOps = {
    .points = VecVertexPoints,
    .hitTest = VecCircleHitTest,
    .store = VecCircleStore,
    .updateBounds = VecCircleUpdateBounds,
    .getData = VecCircleGetData,
    .setData = VecCircleSetData,
    .freeData = VecOpSucceed,
    .explode = VecCircleExplode,
    .validate = VecOpSucceed,
    .copyData = VecCircleCopyData,
    .transform = VecCircleTransform,
    .release = VecCircleRelease,
    .setAttrs = VecEllipseSetAttrs,
    .getAttrs = VecEllipseGetAttrs,
    .emitTransformed = VecCircleEmitTransformed,
    .write = VecCircleWrite,
    .outline = VecCurvedOutline,
};
