// Events around every modifying operation, the deferred list, object
// extensions with their hyperlinks, and replacement by a path.
#pragma once
#include "vector/records.h"

// An event as the operation that raises it fills it in: its code and flags
// (phase 0, result 1, nothing else set), then what it concerns.
VecEvent VecEventOf(int code, int flags = 0);
// The same event once the change is made, with the operation's result.
VecEvent VecEventAfter(VecEvent event, int result);
// Tells the callback; before the change (phase 0) any answer but 1 vetoes
// it. The callback gets a copy of its own, so one event serves both phases.
int VecDocNotify(VectorDocument* doc, VecEvent event);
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
