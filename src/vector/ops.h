// The per-type operation table: the row of handlers every object type fills,
// and the dispatchers that pick a handler by type. This is the one way the
// core reaches the object types: the rows and the table are theirs
// (vector/types/table.cpp); the Draw column is the renderer's.
#pragma once
#include "vector/records.h"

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
// Writes the record's type part as native blocks to a file handle.
using VecWriteOp = int (*)(int handle, const VecObjectRecord* record);
// The outline a record keeps (VecObjectGetPath), or null.
using VecOutlineOp = VecPathList* (*)(const VecObjectRecord* record);

// One object type's handlers, in slot order.
struct VecObjectOps {
    VecPointsOp points;
    VecHitTestOp hitTest;
    VecStoreOp store;
    VecRecordOp updateBounds;
    VecDataOp getData;
    VecConstDataOp setData;
    VecFreeDataOp freeData;
    VecExplodeOp explode;
    VecValidateOp validate;
    VecCopyDataOp copyData;
    VecTransformOp transform;
    VecRecordOp release;
    VecAttrsOp setAttrs;
    VecAttrsOp getAttrs;
    VecEmitOp emitTransformed;
    VecWriteOp write;
    VecOutlineOp outline;  // no native slot: what VecObjectGetPath hands out
};

// The table: each type's row, indexed by type; entry 0 is unused.
extern const VecObjectOps* const VecObjectTable[VEC_OBJ_TYPE_COUNT];

// The row of a type in 1..19; callers check the type first.
inline const VecObjectOps& VecOps(int type) { return *VecObjectTable[type]; }
inline bool VecTypeValid(int type) { return type >= 1 && type < VEC_OBJ_TYPE_COUNT; }

int VecObjectValidate(int type, void* description);
int VecObjectExplodeOne(VectorDocument* doc, const VecObjectHeader* header, int flags);

// The trivial handler: does nothing and answers 1.
template <typename... Args>
int VecOpSucceed(Args...) {
    return 1;
}
// The outline of a type that keeps none.
inline VecPathList* VecOpNoOutline(const VecObjectRecord*) { return nullptr; }
