// Ellipse objects (type 7): a centre and two radii, with a pen and a brush.
// The ellipse's SetAttrs and GetAttrs serve the circle, pie and chord too.
#include "vector/types/ellipse.h"

#include "vector/ops.h"
#include "vector/types/curved.h"
#include "vector/types/rows.h"
#include "vector/types/vertex.h"

// External linkage, unlike that of the handlers below, lets the tables of other types name this
// function. No type is passed along, so desc must already carry its type for the shared code to
// know the layout.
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

// No size is passed, so in must be a complete description with its type set, and out must have
// room for a description of that type.
int VecEllipseCopyData(void* out, const void* in) { return VecCurvedCopyData(out, in); }

int VecEllipseTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    return VecCurvedTransform(doc, t, r, movePoints);
}

int VecEllipseRelease(VectorDocument* doc, VecObjectRecord* r) { return VecCurvedRelease(doc, r); }

int VecEllipseHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                      VecSlotArray* buffer, int unused, int outline, VecObjectRecord* r) {
    return VecCurvedHitTest(doc, view, t, point, buffer, unused, outline, r);
}

// The object is named by its header here, not by a record pointer, so the shared code has to find
// the record from it.
int VecEllipseExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecCurvedExplode(doc, header, flags);
}

int VecEllipseEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecCurvedEmitTransformed(ctx, r); }

int VecEllipseWrite(int handle, const VecObjectRecord* r) { return VecCurvedWrite(handle, r); }

}  // namespace

// The points entry is the vertex type's handler, so a change to how a vertex reports its points
// reaches ellipses too. Designated initializers must follow the member order of VecObjectOps, and
// an entry left out takes that member's default. A const at namespace scope is internal by
// default, so an extern declaration must be visible above for other files to link to this table.
const VecObjectOps VecEllipseOps = {
    .points = VecVertexPoints,
    .hitTest = VecEllipseHitTest,
    .store = VecEllipseStore,
    .updateBounds = VecEllipseUpdateBounds,
    .getData = VecEllipseGetData,
    .setData = VecEllipseSetData,
    .freeData = VecOpSucceed,
    .explode = VecEllipseExplode,
    .validate = VecOpSucceed,
    .copyData = VecEllipseCopyData,
    .transform = VecEllipseTransform,
    .release = VecEllipseRelease,
    .setAttrs = VecEllipseSetAttrs,
    .getAttrs = VecEllipseGetAttrs,
    .emitTransformed = VecEllipseEmitTransformed,
    .write = VecEllipseWrite,
    .outline = VecCurvedOutline,
};
