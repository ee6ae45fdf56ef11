// The raw object store: where a header's record lives, storing and removing
// records through their type's handlers, reading them back, the extensions
// records carry, and enumeration. Nothing here raises an event.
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

// A live layer or group by slot, or null.
VecContainer* VecLayerAt(VectorDocument* doc, int index);
VecContainer* VecGroupAt(VectorDocument* doc, int index);

int VecObjectHeaderInit(VecObjectHeader* header);
// The container an object header names, or null with the resolution error.
VecContainer* VecObjectContainer(VectorDocument* doc, const VecObjectHeader* header, int write, int* result);
VecObjectRecord* VecObjectResolve(VectorDocument* doc, const VecObjectHeader* header, int write, int* result);
VecObjectRecord* VecObjectFindInLayer(VectorDocument* doc, const VecObjectHeader* header);

int VecObjectStore(VectorDocument* doc, VecContainer* container, int type, const void* description,
                   VecObjectHeader* out, int slot, VecObjectHeader* scratch);
int VecObjectRemove(VectorDocument* doc, const void* headerOrRecord, int freeSlot);
int VecObjectWriteRecord(VectorDocument* doc, const VecObjectRecord* record);
int VecObjectTransform(VectorDocument* doc, const VecTransform* t, const VecObjectHeader* header, int movePoints);

int VecObjectGetData(VectorDocument* doc, const VecObjectHeader* header, int type, void* description);
int VecObjectFreeData(int type, void* description);
VecPathList* VecObjectGetPath(VectorDocument* doc, const VecObjectHeader* header);

VecObjectExtension* VecObjectGetExtension(VectorDocument* doc, const VecObjectHeader* header);
int VecObjectAddHyperlink(VectorDocument* doc, const VecObjectHeader* header, const VecHyperlink* link);
// Frees an extension's memory; the objects its dependents name stay.
void VecExtensionFree(VecObjectExtension* extension);

int VecDocEnumObjects(VectorDocument* doc, VecEnumCallback callback, void* user, int flags);
int VecGroupEnumObjects(VectorDocument* doc, const VecContainerHandle* group, VecEnumCallback callback, void* user,
                        int flags);
