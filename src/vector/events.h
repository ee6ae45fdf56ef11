// Events around every modifying operation, the deferred list, object
// extensions with their hyperlinks, and replacement by a path.
#pragma once
#include "vector/records.h"

int VecDocNotify(VectorDocument* doc, int phase, int result, int code, VecObjectHeader* object, const void* data,
                 const VecContainerHandle* layer, VecLayerDesc* layerDesc, const VecContainerHandle* group,
                 VecGroupDesc* groupDesc, const VecVertex* vector1, const VecVertex* vector2, int flags);
int VecDocDispatchEvent(VectorDocument* doc, VecEvent* event);

int VecDeferredAdd(VectorDocument* doc, const VecObjectHeader* header, int deleteObject, int savedFlags);
int VecDeferredFlush(VectorDocument* doc, int act);
int VecDeferredContains(VectorDocument* doc, const VecObjectHeader* header);

VecObjectRecord* VecObjectFindInLayer(VectorDocument* doc, const VecObjectHeader* header);
VecObjectExtension* VecObjectGetExtension(VectorDocument* doc, const VecObjectHeader* header);
int VecObjectAddHyperlink(VectorDocument* doc, const VecObjectHeader* header, const VecHyperlink* link);
int VecObjectReleaseExtension(VectorDocument* doc, const VecObjectHeader* header);
// Frees an extension's memory; with deleteDependents its dependent objects go too.
void VecExtensionFree(VectorDocument* doc, VecObjectExtension* extension, int deleteDependents);

int VecPathDescFromList(VectorDocument* doc, const VecTransform* transform, const VecObjectHeader* source,
                        int32_t penIndex, int32_t brushIndex, const VecPathList* path, int copy, VecPathDesc* out);
int VecObjectReplaceByPath(VectorDocument* doc, VecObjectRecord* record, const VecPathList* path, int32_t penIndex,
                           int32_t brushIndex, const void* recordCopySource, int recordLength);
