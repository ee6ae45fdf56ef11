// The per-type operation table and its dispatchers.
#pragma once
#include "vector/records.h"

// Declared only by name, since the signatures below use nothing but pointers to them; this keeps
// their headers out of this one.
struct VecRenderContext;
struct VecEmitContext;

using VecPointsOp = int (*)(VecObjectRecord* record, int* count, int32_t** indexes, VectorDocument* doc,
                            void* callback, void* user);
using VecHitTestOp = int (*)(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                             VecSlotArray* buffer, int unused, int mode, VecObjectRecord* record);
using VecStoreOp = int (*)(VectorDocument* doc, VecContainer* container, const void* description,
                           VecObjectHeader* out, int slot);
using VecRecordOp = int (*)(VectorDocument* doc, VecObjectRecord* record);
using VecDataOp = int (*)(VectorDocument* doc, VecObjectRecord* record, void* description);
using VecConstDataOp = int (*)(VectorDocument* doc, VecObjectRecord* record, const void* description);
using VecFreeDataOp = int (*)(void* description);
using VecExplodeOp = int (*)(VectorDocument* doc, const VecObjectHeader* header, int flags);
using VecValidateOp = int (*)(void* description);
using VecCopyDataOp = int (*)(void* out, const void* in);
using VecTransformOp = int (*)(VectorDocument* doc, const VecTransform* t, VecObjectRecord* record, int movePoints);
using VecAttrsOp = int (*)(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
using VecEmitOp = int (*)(VecEmitContext* ctx, VecObjectRecord* record);
using VecWriteOp = int (*)(void* stream, VecObjectRecord* record);
using VecDrawOp = int (*)(VecRenderContext* ctx, VecObjectRecord* record);

// Laid out by operation, then by type: the handler is ops.column[type]. Slot 0 exists in each
// array so that type numbers index directly without subtracting one. A new operation needs a new
// array here and a default in the placeholder filling, or its slots stay null.
struct VecObjectOps {
    VecPointsOp points[VEC_OBJ_TYPE_COUNT];
    VecHitTestOp hitTest[VEC_OBJ_TYPE_COUNT];
    VecStoreOp store[VEC_OBJ_TYPE_COUNT];
    VecRecordOp updateBounds[VEC_OBJ_TYPE_COUNT];
    VecDataOp getData[VEC_OBJ_TYPE_COUNT];
    VecConstDataOp setData[VEC_OBJ_TYPE_COUNT];
    VecFreeDataOp freeData[VEC_OBJ_TYPE_COUNT];
    VecExplodeOp explode[VEC_OBJ_TYPE_COUNT];
    VecValidateOp validate[VEC_OBJ_TYPE_COUNT];
    VecCopyDataOp copyData[VEC_OBJ_TYPE_COUNT];
    VecTransformOp transform[VEC_OBJ_TYPE_COUNT];
    // Has the same signature as updateBounds, so a handler put in the wrong one of the two still
    // compiles.
    VecRecordOp release[VEC_OBJ_TYPE_COUNT];
    VecAttrsOp setAttrs[VEC_OBJ_TYPE_COUNT];
    // Shares its type with setAttrs; only the handler decides whether pen, brush and font are read
    // or written.
    VecAttrsOp getAttrs[VEC_OBJ_TYPE_COUNT];
    VecEmitOp emitTransformed[VEC_OBJ_TYPE_COUNT];
    VecWriteOp write[VEC_OBJ_TYPE_COUNT];
    VecDrawOp draw[VEC_OBJ_TYPE_COUNT];
};

void VecObjectOpsInit();
// Fills the table on first use, so calling VecObjectOpsInit beforehand is optional.
const VecObjectOps& VecOps();
// Guards each table lookup made with a type number from outside. Zero and negative numbers fail,
// and so does VEC_OBJ_TYPE_COUNT itself, which is one past the last slot.
inline bool VecTypeValid(int type) { return type >= 1 && type < VEC_OBJ_TYPE_COUNT; }

int VecObjectValidate(int type, void* description);
int VecObjectExplodeOne(VectorDocument* doc, const VecObjectHeader* header, int flags);
// The stored length of a record of the type (common part plus type part).
int VecObjectRecordLength(int type);

// Trivial handlers. VecOpSucceed answers 1; VecOpNothing fills slots whose
// result nobody reads.
template <typename... Args>
int VecOpSucceed(Args...) {
    // The parameter types are deduced from the function pointer being assigned, so one template
    // fits columns with different signatures. The arguments are ignored.
    return 1;
}
template <typename... Args>
int VecOpNothing(Args...) {
    return 1;
}
