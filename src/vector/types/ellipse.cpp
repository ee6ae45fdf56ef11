// Ellipse objects (type 7): a centre and two radii, with a pen and a brush.
// The ellipse's SetAttrs and GetAttrs serve the circle, pie and chord too.
#include "vector/types/ellipse.h"

#include "vector/ops.h"
#include "vector/types/curved.h"
#include "vector/types/table.h"
#include "vector/types/vertex.h"

int VecEllipseSetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont* font) {
    return VecCurvedSetAttrs(desc, pen, brush, font);
}

int VecEllipseGetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont* font) {
    return VecCurvedGetAttrs(desc, pen, brush, font);
}

namespace {

int VecEllipseStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecCurvedStore(doc, c, desc, out, slot);
}

int VecEllipseUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedUpdateBounds(doc, r); }

int VecEllipseGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecCurvedGetData(doc, r, desc); }

int VecEllipseSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecCurvedSetData(doc, r, desc);
}

int VecEllipseCopyData(void* out, const void* in) { return VecCurvedCopyData(out, in); }

int VecEllipseTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecCurvedTransform(doc, t, r, movePoints);
}

int VecEllipseRelease(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedRelease(doc, r); }

}  // namespace

const VecObjectOps VecEllipseOps = {
    .points = VecVertexPoints,
    .hitTest = VecOpSucceed,
    .store = VecEllipseStore,
    .updateBounds = VecEllipseUpdateBounds,
    .getData = VecEllipseGetData,
    .setData = VecEllipseSetData,
    .freeData = VecOpNothing,
    .explode = VecOpSucceed,
    .validate = VecOpSucceed,
    .copyData = VecEllipseCopyData,
    .transform = VecEllipseTransform,
    .release = VecEllipseRelease,
    .setAttrs = VecEllipseSetAttrs,
    .getAttrs = VecEllipseGetAttrs,
    .emitTransformed = VecOpSucceed,
    .write = VecOpSucceed,
};
