// Vertex, line, rectangle and raster objects, and the polygon a rotated
// rectangle becomes.
#pragma once
#include "vector/records.h"

struct VecObjectOps;

void VecBasicTypesRegister(VecObjectOps& ops);

int VecRectToPolygon(VectorDocument* doc, const VecTransform* t, const VecObjectRecord* rect, VecPolygonDesc* out);
