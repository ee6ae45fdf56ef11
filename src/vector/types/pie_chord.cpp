// Pie (11) and chord (12) objects: a circular arc closed through the centre
// or by its chord, with a pen and a brush.
#include "vector/ops.h"
#include "vector/types/curved.h"
#include "vector/types/ellipse.h"
#include "vector/types/table.h"
#include "vector/types/vertex.h"

namespace {

int VecPieChordStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecCurvedStore(doc, c, desc, out, slot);
}

int VecPieChordUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedUpdateBounds(doc, r); }

int VecPieChordGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecCurvedGetData(doc, r, desc); }

int VecPieChordSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecCurvedSetData(doc, r, desc);
}

int VecPieChordCopyData(void* out, const void* in) { return VecCurvedCopyData(out, in); }

int VecPieChordTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecCurvedTransform(doc, t, r, movePoints);
}

int VecPieChordRelease(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedRelease(doc, r); }

}  // namespace

const VecObjectOps VecPieChordOps = {
    .points = VecVertexPoints,
    .hitTest = VecOpSucceed,
    .store = VecPieChordStore,
    .updateBounds = VecPieChordUpdateBounds,
    .getData = VecPieChordGetData,
    .setData = VecPieChordSetData,
    .freeData = VecOpNothing,
    .explode = VecOpSucceed,
    .validate = VecOpSucceed,
    .copyData = VecPieChordCopyData,
    .transform = VecPieChordTransform,
    .release = VecPieChordRelease,
    .setAttrs = VecEllipseSetAttrs,
    .getAttrs = VecEllipseGetAttrs,
    .emitTransformed = VecOpSucceed,
    .write = VecOpSucceed,
};
