// Line objects (type 2): two points and a pen. The line's Points and
// UpdateBounds serve every type with two corner points, and its Write the
// raster too.
#pragma once
#include "vector/records.h"

int VecLinePoints(VecObjectRecord* record, int* count, int32_t** indexes, VectorDocument* doc, void* callback,
                  void* user);
int VecLineUpdateBounds(VectorDocument* doc, VecObjectRecord* record);
int VecLineWrite(int handle, const VecObjectRecord* record);
