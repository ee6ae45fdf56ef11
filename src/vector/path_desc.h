// Path descriptions made from a path list, and the replacement of an object
// by the path of its outline when a transform cannot keep its type.
#pragma once
#include <cstdint>

#include "vector/records.h"

int VecPathDescFromList(VectorDocument* doc, const VecTransform* transform, const VecObjectHeader* source,
                        int32_t penIndex, int32_t brushIndex, const VecPathList* path, int copy, VecPathDesc* out);
int VecObjectReplaceByPath(VectorDocument* doc, VecObjectRecord* record, const VecPathList* path, int32_t penIndex,
                           int32_t brushIndex, const void* recordCopySource, int recordLength);
