// Layers and groups, the two kinds of object container: naming, adding,
// finding, activating, emptying and deleting, each within its events. Their
// lookup by slot is the store's (vector/store.h), their bounds are in
// vector/bounds.h.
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
