// Bounds of objects and groups: from points, through transforms, and what
// counts toward a group's bounds and the document's extent.
#pragma once
#include <cstdint>

#include "vector/records.h"

// Whether the flags let an object be drawn: hidden objects and clip paths
// never count for a group's bounds or the extent.
inline bool VecObjectCountsForBounds(int32_t flags) {
    return !(flags & (VEC_OBJ_FLAG_HIDDEN | VEC_OBJ_FLAG_CLIP_PATH));
}
// Whether an object counts toward its group's bounds and the extent: it is
// drawn (neither hidden nor a clip path), it has points, and a clone only
// while its group's bounds hold something that counts.
bool VecObjectCounts(VectorDocument* doc, const VecObjectRecord* record);

int VecObjectGetStoredBounds(VectorDocument* doc, const VecObjectHeader* header, VecVertex* min, VecVertex* max);
int VecObjectBoundsFromPoints(VectorDocument* doc, VecObjectRecord* record, int n, const int32_t* indexes,
                              const VecVertex* vertices);
void VecObjectUpdateCentre(VecObjectRecord* record);
int VecObjectTransformBounds(const VecTransform* transform, VecObjectRecord* record);

// Whether a group's bounds hold an object that counts.
bool VecGroupHasBounds(const VecContainer* group);
// Unites an object that counts into its group's bounds and centre.
void VecGroupUniteBounds(VecContainer* group, const VecObjectRecord* record);
// Sets a group's bounds and centre to the union of its live objects that
// count; with none the bounds stay as they were.
void VecGroupRefreshBounds(VectorDocument* doc, int groupIndex);
