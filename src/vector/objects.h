// The object store: adding, deleting, reading and changing objects, their
// bounds and attributes, and enumeration.
#pragma once
#include <cstdint>

#include "vector/records.h"

using VecEnumCallback = int (*)(VectorDocument* doc, VecObjectHeader* header, void* user);

// Flags of the enumerating operations.
enum : int32_t {
    VEC_ENUM_SELECTED = 0x1,      // selected objects only
    VEC_BOUNDS_VIEWED = 0x200,    // VecObjectGetBounds: through the view transform
    VEC_EXPLODE_ALL = 0x400,      // explode down to lines, clone copies too
};
// The VecObjectDelete flags, as a whole value, that drop the object's
// extension (and its dependents) before the object.
constexpr int VEC_DELETE_WITH_EXTENSION = 8;

// What VecEnumQueryCallback does with each object it visits.
enum VecEnumQueryMode : int32_t {
    VEC_QUERY_BOUNDS = 0,       // unites its bounds into min and max
    VEC_QUERY_FIND = 4,         // stops at the first object
    VEC_QUERY_FIND_HIDDEN = 5,  // stops at the first hidden object
    VEC_QUERY_DELETE = 6,
    VEC_QUERY_COLLECT = 7,      // pushes its header onto list
    VEC_QUERY_SET_ATTRS = 8,    // rop2, pen, brush, font
};

// The document's own enumeration query (mode-dependent fields).
struct VecEnumQuery {
    int32_t mode;
    int32_t counter;
    VecVertex* min;
    VecVertex* max;
    VecSlotArray* list;
    const int* rop2;
    const VecPen* pen;
    const VecBrush* brush;
    const VecFont* font;
    int32_t partial;
};

// Whether the flags let an object be drawn: hidden objects and clip paths
// never count for a group's bounds or the extent.
inline bool VecObjectCountsForBounds(int32_t flags) {
    return !(flags & (VEC_OBJ_FLAG_HIDDEN | VEC_OBJ_FLAG_CLIP_PATH));
}

int VecObjectHeaderInit(VecObjectHeader* header);
// Whether an object counts toward its group's bounds and the extent: it is
// drawn (neither hidden nor a clip path), it has points, and a clone only
// while its group's bounds hold something that counts.
bool VecObjectCounts(VectorDocument* doc, const VecObjectRecord* record);

int VecObjectAdd(VectorDocument* doc, const VecContainerHandle* layer, int type, const void* description,
                 VecObjectHeader* out);
int VecGroupAddObject(VectorDocument* doc, const VecContainerHandle* group, int type, const void* description,
                      VecObjectHeader* out);
int VecObjectDelete(VectorDocument* doc, const VecObjectHeader* header, int flags);
int VecObjectGetData(VectorDocument* doc, const VecObjectHeader* header, int type, void* description);
int VecObjectFreeData(int type, void* description);
int VecObjectSetData(VectorDocument* doc, const VecObjectHeader* header, int type, const void* description);
int VecObjectSetAttrs(VectorDocument* doc, VecObjectHeader* header, int* rop2, VecPen* pen, VecBrush* brush,
                      VecFont* font, int flags);
int VecObjectGetBounds(VectorDocument* doc, VecObjectHeader* header, VecVertex* min, VecVertex* max, int flags);
VecPathList* VecObjectGetPath(VectorDocument* doc, const VecObjectHeader* header);
// The outline a curved record keeps, or null for other types; kept by the
// curved types (vector/types/curved.cpp).
VecPathList* VecCurvedOutline(const VecObjectRecord* record);
// A curved record's pen and brush indexes; -1 for other types, and for the
// brush of the open kinds.
int32_t VecCurvedPenIndex(const VecObjectRecord* record);
int32_t VecCurvedBrushIndex(const VecObjectRecord* record);
int VecDocEnumObjects(VectorDocument* doc, VecEnumCallback callback, void* user, int flags);
int VecGroupEnumObjects(VectorDocument* doc, const VecContainerHandle* group, VecEnumCallback callback, void* user,
                        int flags);

VecObjectRecord* VecObjectResolve(VectorDocument* doc, const VecObjectHeader* header, int write, int* result);
// The container an object header names, or null with the resolution error.
VecContainer* VecObjectContainer(VectorDocument* doc, const VecObjectHeader* header, int write, int* result);
int VecObjectStore(VectorDocument* doc, VecContainer* container, int type, const void* description,
                   VecObjectHeader* out, int slot, VecObjectHeader* scratch);
int VecObjectRemove(VectorDocument* doc, const void* headerOrRecord, int freeSlot);
int VecObjectWriteRecord(VectorDocument* doc, const VecObjectRecord* record);
int VecObjectCollectPoints(VectorDocument* doc, VecObjectRecord* record, VecSlotArray* indexes);
int VecObjectGetStoredBounds(VectorDocument* doc, const VecObjectHeader* header, VecVertex* min, VecVertex* max);
int VecObjectBoundsFromPoints(VectorDocument* doc, VecObjectRecord* record, int n, const int32_t* indexes,
                              const VecVertex* vertices);
void VecObjectUpdateCentre(VecObjectRecord* record);
int VecObjectTransformBounds(const VecTransform* transform, VecObjectRecord* record);
int VecObjectSetAttrsOne(VectorDocument* doc, VecObjectHeader* header, const int* rop2, const VecPen* pen,
                         const VecBrush* brush, const VecFont* font);
int VecEnumQueryCallback(VectorDocument* doc, VecObjectHeader* header, void* query);
