// Path objects (type 13): a PolyDraw point list with one type byte per
// point, a pen and a brush; the form of every outline the conversion makes.
#include "platform/gdi/gdi_types.h"
#include "vector/explode.h"
#include "vector/hit_test.h"
#include "vector/ops.h"
#include "vector/types/path_lists.h"
#include "vector/types/pointlist.h"
#include "vector/types/polyline.h"
#include "vector/types/rows.h"

namespace {

// Forwards to the shared point-list code, as most of the wrappers below do. VecListStore tells a
// path from its sibling types by the type in the description's header, so the header must be
// filled in before the call. Only validation, hit testing and exploding have code of their own
// here.
int VecPathStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecListStore(doc, c, desc, out, slot);
}

int VecPathGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecListGetData(doc, r, desc); }

int VecPathSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) { return VecListSetData(doc, r, desc); }

int VecPathFreeData(void* desc) { return VecListFreeData(desc); }

// The first point always moves to, in the caller's description too.
int VecPathValidate(void* d) {
    // A count of 0 is accepted without looking at the pointers; a positive count needs both
    // arrays.
    auto* desc = static_cast<VecPathDesc*>(d);
    if (desc->count < 0) return FLT_ERR_BAD_ARGUMENT;
    if (desc->count == 0) return 1;
    if (!desc->types || !desc->points) return FLT_ERR_BAD_ARGUMENT;
    // This writes into the caller's array before the check, so types 2, 2, 3 become 6, 2, 3.
    // VecPathTypesValid takes entry 0 as a move whatever it holds, so the array itself has to be
    // made to agree.
    desc->types[0] = VEC_PT_MOVETO;
    return VecPathTypesValid(desc->types, desc->count) ? 1 : FLT_ERR_BAD_ARGUMENT;
}

int VecPathCopyData(void* out, const void* in) { return VecListCopyData(out, in); }

int VecPathRelease(VectorDocument* doc, VecObjectRecord* r) { return VecListRelease(doc, r); }

int VecPathSetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont* font) {
    return VecListSetAttrs(desc, pen, brush, font);
}

int VecPathGetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont* font) {
    return VecListGetAttrs(desc, pen, brush, font);
}

// Filled, as it is drawn, when any figure is closed; the even-odd flag picks
// the fill rule.
int VecPathHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray* buffer, int, int outline, VecObjectRecord* r) {
    VecPathList list;
    // A path that cannot be read counts as a miss, not as an error. A record without points still
    // returns 1 here and goes on with an empty list.
    if (VecPathListFromPathRecord(doc, r, &list) != 1) return 0;
    bool closed = false;
    // One closed figure makes the whole path count as filled: types 6, 2, 3, 6, 2 set closed
    // through the 3, although the second figure is open.
    for (int i = 0; i < list.count; ++i) closed = closed || (list.types[i] & VEC_PT_CLOSE);
    const int fillMode = (r->header.flags & VEC_OBJ_FLAG_EVEN_ODD) ? ALTERNATE : WINDING;
    const int hit = VecHitTestPath(doc, view, t, point, buffer, &list, closed, fillMode, outline);
    // The list is a private copy of the record's types and pool points, so it is freed here once
    // the result is taken.
    VecPathListFree(&list);
    return hit;
}

int VecPathExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    // The lambda captures nothing and works only on the description it is handed, whose points and
    // types run in parallel.
    return VecExplodeObject(doc, header, flags, [](VecExplodePieces* p, VecAnyDesc* d) {
        return VecExplodePath(p, d->path.points, d->path.types, d->path.count, 1);
    });
}

int VecPathEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecListEmitTransformed(ctx, r); }

int VecPathWrite(int handle, const VecObjectRecord* r) { return VecListWrite(handle, r); }

}  // namespace

// VecListSetData and VecListTransform call updateBounds through the type's table, so this entry
// also runs after an edit or a move of the points.
const VecObjectOps VecPathOps = {
    .points = VecPolylinePoints,
    .hitTest = VecPathHitTest,
    .store = VecPathStore,
    .updateBounds = VecPolylineUpdateBounds,
    .getData = VecPathGetData,
    .setData = VecPathSetData,
    .freeData = VecPathFreeData,
    .explode = VecPathExplode,
    .validate = VecPathValidate,
    .copyData = VecPathCopyData,
    .transform = VecPolylineTransform,
    .release = VecPathRelease,
    .setAttrs = VecPathSetAttrs,
    .getAttrs = VecPathGetAttrs,
    .emitTransformed = VecPathEmitTransformed,
    .write = VecPathWrite,
    .outline = VecOpNoOutline,
};
