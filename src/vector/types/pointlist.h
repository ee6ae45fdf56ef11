// Point lists: polyline (4), polybezier (5), path (13) and spline (19)
// objects keep any number of points as an owned list of pool indexes, and
// share one implementation of their handlers (each type's named handlers
// call into it). The polygon's part begins with the same two fields.
#pragma once
#include <cstdint>
#include <cstring>

#include "vector/records.h"

struct VecEmitContext;

#pragma pack(push, 1)
struct VecPolylinePart {
    int32_t* pointIndexes;
    int32_t pointCount;
    int32_t penIndex;
};
struct VecPathPart {
    int32_t* pointIndexes;
    int32_t pointCount;
    uint8_t* types;
    int32_t penIndex;
    int32_t brushIndex;
};
struct VecSplinePart {
    int32_t* pointIndexes;
    int32_t pointCount;
    int32_t penIndex;
    int32_t splineFlags;
};
#pragma pack(pop)

static_assert(sizeof(VecPathPart) <= VEC_TYPE_PART_SIZE);

inline VecPathPart VecPathPartOf(const VecObjectRecord* record) { return VecTypePartOf<VecPathPart>(record); }
// A stored path object's list, its points read from the pool.
int VecPathListFromPathRecord(VectorDocument* doc, const VecObjectRecord* record, VecPathList* out);

// The walk of a path's type bytes, without touching them: the first always
// counts as a move to, every code lies in 2..6, and a Bezier code has the two
// points after it.
bool VecPathTypesValid(const uint8_t* types, int count);

// The handlers of the point-list types, each reading the type from the
// record or description it is given.
int VecListStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot);
int VecListPoints(VecObjectRecord* record, int* count, int32_t** indexes, VectorDocument* doc, void* callback,
                  void* user);
int VecListUpdateBounds(VectorDocument* doc, VecObjectRecord* record);
int VecListGetData(VectorDocument* doc, VecObjectRecord* record, void* description);
int VecListSetData(VectorDocument* doc, VecObjectRecord* record, const void* description);
int VecListFreeData(void* description);
int VecListCopyData(void* out, const void* in);
int VecListTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* record, int movePoints);
int VecListRelease(VectorDocument* doc, VecObjectRecord* record);
int VecListSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
int VecListGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
int VecListEmitTransformed(VecEmitContext* ctx, VecObjectRecord* record);
int VecListWrite(int handle, const VecObjectRecord* record);
