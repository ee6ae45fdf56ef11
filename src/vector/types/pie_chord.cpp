// Pie (11) and chord (12) objects: a circular arc closed through the centre
// or by its chord, with a pen and a brush.
#include "vector/ops.h"
#include "vector/types/curved.h"
#include "vector/types/ellipse.h"
#include "vector/types/rows.h"
#include "vector/types/vertex.h"

namespace {

// Passes through to the code shared by the curved types, as the wrappers down to the write one do.
// One set serves both pies and chords, since the type in the header goes along with the
// description or record; VecPathListPieChord reads it to decide whether the outline takes in the
// centre.
int VecPieChordStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecCurvedStore(doc, c, desc, out, slot);
}

int VecPieChordUpdateBounds(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedUpdateBounds(doc, r); }

int VecPieChordGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecCurvedGetData(doc, r, desc); }

int VecPieChordSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecCurvedSetData(doc, r, desc);
}

int VecPieChordCopyData(void* out, const void* in) { return VecCurvedCopyData(out, in); }

// The movePoints flag is handed on unchanged, so the shared code decides whether points or only
// the bounds move.
int VecPieChordTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecCurvedTransform(doc, t, r, movePoints);
}

int VecPieChordRelease(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedRelease(doc, r); }

// The parameter called unused is still passed on, to keep the argument order of the shared hit
// test.
int VecPieChordHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                       VecSlotArray* buffer, int unused, int outline, VecObjectRecord* r) {
    return VecCurvedHitTest(doc, view, t, point, buffer, unused, outline, r);
}

int VecPieChordExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecCurvedExplode(doc, header, flags);
}

int VecPieChordEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecCurvedEmitTransformed(ctx, r); }

int VecPieChordWrite(int handle, const VecObjectRecord* r) { return VecCurvedWrite(handle, r); }

}  // namespace

// Both object types use this one table. Its validate entry is the general VecOpSucceed, so nothing
// in this table looks at the radius or the angles; VecPathListPieChord takes a non-finite angle as
// 0 when the outline is built. The attribute entries are the ellipse's, so the pen and brush are
// handled the same way for both.
const VecObjectOps VecPieChordOps = {
    .points = VecVertexPoints,
    .hitTest = VecPieChordHitTest,
    .store = VecPieChordStore,
    .updateBounds = VecPieChordUpdateBounds,
    .getData = VecPieChordGetData,
    .setData = VecPieChordSetData,
    .freeData = VecOpSucceed,
    .explode = VecPieChordExplode,
    .validate = VecOpSucceed,
    .copyData = VecPieChordCopyData,
    .transform = VecPieChordTransform,
    .release = VecPieChordRelease,
    .setAttrs = VecEllipseSetAttrs,
    .getAttrs = VecEllipseGetAttrs,
    .emitTransformed = VecPieChordEmitTransformed,
    .write = VecPieChordWrite,
    .outline = VecCurvedOutline,
};
