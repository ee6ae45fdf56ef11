// Elliptical arc objects (type 10): a centre, two radii, a start and a sweep
// angle, with a pen.
#include "vector/ops.h"
#include "vector/types/curved.h"
#include "vector/types/table.h"
#include "vector/types/vertex.h"

namespace {

int VecEllipseArcStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecCurvedStore(doc, c, desc, out, slot);
}

int VecEllipseArcUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedUpdateBounds(doc, r); }

int VecEllipseArcGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecCurvedGetData(doc, r, desc); }

int VecEllipseArcSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecCurvedSetData(doc, r, desc);
}

int VecEllipseArcCopyData(void* out, const void* in) { return VecCurvedCopyData(out, in); }

int VecEllipseArcTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecCurvedTransform(doc, t, r, movePoints);
}

int VecEllipseArcRelease(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedRelease(doc, r); }

}  // namespace

const VecObjectOps VecEllipseArcOps = {
    .points = VecVertexPoints,
    .hitTest = VecOpSucceed,
    .store = VecEllipseArcStore,
    .updateBounds = VecEllipseArcUpdateBounds,
    .getData = VecEllipseArcGetData,
    .setData = VecEllipseArcSetData,
    .freeData = VecOpNothing,
    .explode = VecOpSucceed,
    .validate = VecOpSucceed,
    .copyData = VecEllipseArcCopyData,
    .transform = VecEllipseArcTransform,
    .release = VecEllipseArcRelease,
    .setAttrs = VecVertexSetAttrs,
    .getAttrs = VecVertexGetAttrs,
    .emitTransformed = VecOpSucceed,
    .write = VecOpSucceed,
};
