// Layers and groups: the two kinds of object container.
#pragma once
#include "vector/records.h"

constexpr int VEC_NAME_AUTO_NUMBER = 4;

int VecLayerAdd(VectorDocument* doc, VecLayerDesc* desc, VecContainerHandle* out, int flags);
int VecGroupAdd(VectorDocument* doc, VecGroupDesc* desc, VecContainerHandle* out, int flags);
int VecLayerFind(VectorDocument* doc, const char* name, VecContainerHandle* out);
int VecGroupFind(VectorDocument* doc, const char* name, VecContainerHandle* out);
int VecLayerSetActive(VectorDocument* doc, const VecContainerHandle* layer);
int VecLayerGetActive(VectorDocument* doc, VecContainerHandle* out);
int VecLayerEmpty(VectorDocument* doc, const VecContainerHandle* layer);
int VecLayerDelete(VectorDocument* doc, const VecContainerHandle* layer);
int VecGroupEmpty(VectorDocument* doc, const VecContainerHandle* group);
int VecGroupDeleteClones(VectorDocument* doc, const VecContainerHandle* group, int flags);
int VecGroupDelete(VectorDocument* doc, const VecContainerHandle* group);
int VecGroupRemove(VectorDocument* doc, const VecContainerHandle* group);
// VecGroupDelete on every live group in slot order: 1, 2 when some deletion
// was partial, or the first other failure.
int VecGroupDeleteEvery(VectorDocument* doc);

// A live layer or group by slot, or null.
VecContainer* VecLayerAt(VectorDocument* doc, int index);
VecContainer* VecGroupAt(VectorDocument* doc, int index);
// Sets a group's bounds and centre to the union of its live objects that
// count (VecObjectCounts); with none the bounds stay as they were.
void VecGroupRefreshBounds(VectorDocument* doc, int groupIndex);
// Whether a group's bounds hold an object that counts.
bool VecGroupHasBounds(const VecContainer* group);
// Unites an object that counts into its group's bounds and centre.
void VecGroupUniteBounds(VecContainer* group, const VecObjectRecord* record);
// ASCII case-insensitive name equality, bounded to the 40 name characters.
bool VecNameEqual(const char* a, const char* b);
