// Elliptical arc objects (type 10): a centre, two radii, a start and a sweep
// angle, with a pen.
#include "vector/ops.h"
#include "vector/types/curved.h"
#include "vector/types/rows.h"
#include "vector/types/vertex.h"

namespace {

// The start and sweep angles travel inside desc, so this call looks the same as the ellipse's; the
// type stored in desc is what makes the shared code treat the object as an open arc.
int VecEllipseArcStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecCurvedStore(doc, c, desc, out, slot);
}

int VecEllipseArcUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedUpdateBounds(doc, r); }

// The type comes from r while desc is only filled, so the caller must supply a buffer large enough
// for an elliptical arc description.
int VecEllipseArcGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecCurvedGetData(doc, r, desc); }

int VecEllipseArcSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecCurvedSetData(doc, r, desc);
}

int VecEllipseArcCopyData(void* out, const void* in) { return VecCurvedCopyData(out, in); }

int VecEllipseArcTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecCurvedTransform(doc, t, r, movePoints);
}

int VecEllipseArcRelease(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedRelease(doc, r); }

int VecEllipseArcHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                         VecSlotArray* buffer, int unused, int outline, VecObjectRecord* r) {
    return VecCurvedHitTest(doc, view, t, point, buffer, unused, outline, r);
}

int VecEllipseArcExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecCurvedExplode(doc, header, flags);
}

int VecEllipseArcEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecCurvedEmitTransformed(ctx, r); }

int VecEllipseArcWrite(int handle, const VecObjectRecord* r) { return VecCurvedWrite(handle, r); }

}  // namespace

// Pen access goes through the vertex handlers and not the ellipse's pair, since this type has a
// pen but no brush. That works only while the arc's description keeps its pen where the vertex
// handlers look for it, so moving that field means changing these two entries as well. The points
// entry is tied to the vertex type's record layout in the same way.
const VecObjectOps VecEllipseArcOps = {
    .points = VecVertexPoints,
    .hitTest = VecEllipseArcHitTest,
    .store = VecEllipseArcStore,
    .updateBounds = VecEllipseArcUpdateBounds,
    .getData = VecEllipseArcGetData,
    .setData = VecEllipseArcSetData,
    .freeData = VecOpSucceed,
    .explode = VecEllipseArcExplode,
    .validate = VecOpSucceed,
    .copyData = VecEllipseArcCopyData,
    .transform = VecEllipseArcTransform,
    .release = VecEllipseArcRelease,
    .setAttrs = VecVertexSetAttrs,
    .getAttrs = VecVertexGetAttrs,
    .emitTransformed = VecEllipseArcEmitTransformed,
    .write = VecEllipseArcWrite,
    .outline = VecCurvedOutline,
};
