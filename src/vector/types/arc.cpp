// Circular arc objects (type 9): a centre, a radius, a start and a sweep
// angle, with a pen.
#include "vector/ops.h"
#include "vector/types/curved.h"
#include "vector/types/rows.h"
#include "vector/types/vertex.h"

namespace {

// Connects circular arcs to the object store by passing their handlers on to the shared
// curved-object functions, with arguments and results unchanged. VecArcOps gathers these handlers
// in one table, together with shared vertex functions for points and attributes. No state is kept
// here, so a change to arc behaviour alone belongs in a wrapper, while a change in the curved
// functions reaches arcs through it.
int VecArcStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecCurvedStore(doc, c, desc, out, slot);
}

int VecArcUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedUpdateBounds(doc, r); }

int VecArcGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecCurvedGetData(doc, r, desc); }

int VecArcSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecCurvedSetData(doc, r, desc);
}

int VecArcCopyData(void* out, const void* in) { return VecCurvedCopyData(out, in); }

int VecArcTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecCurvedTransform(doc, t, r, movePoints);
}

int VecArcRelease(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedRelease(doc, r); }

int VecArcHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                  VecSlotArray* buffer, int unused, int outline, VecObjectRecord* r) {
    return VecCurvedHitTest(doc, view, t, point, buffer, unused, outline, r);
}

int VecArcExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecCurvedExplode(doc, header, flags);
}

int VecArcEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecCurvedEmitTransformed(ctx, r); }

int VecArcWrite(int handle, const VecObjectRecord* r) { return VecCurvedWrite(handle, r); }

}  // namespace

// C++ wants designated initialisers in the order the members are declared, so a new entry must go
// in its declared place. The outline entry names the curved function directly, without an arc
// wrapper; freeData and validate share VecOpSucceed.
const VecObjectOps VecArcOps = {
    .points = VecVertexPoints,
    .hitTest = VecArcHitTest,
    .store = VecArcStore,
    .updateBounds = VecArcUpdateBounds,
    .getData = VecArcGetData,
    .setData = VecArcSetData,
    .freeData = VecOpSucceed,
    .explode = VecArcExplode,
    .validate = VecOpSucceed,
    .copyData = VecArcCopyData,
    .transform = VecArcTransform,
    .release = VecArcRelease,
    .setAttrs = VecVertexSetAttrs,
    .getAttrs = VecVertexGetAttrs,
    .emitTransformed = VecArcEmitTransformed,
    .write = VecArcWrite,
    .outline = VecCurvedOutline,
};
