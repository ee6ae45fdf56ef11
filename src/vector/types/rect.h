// Rectangle objects (type 3): two corners, a pen and a brush; a rectangle
// turned so that it is no longer axis-parallel becomes a polygon. The
// rectangle's HitTest serves the raster too.
#pragma once
#include "vector/records.h"

int VecRectHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray* buffer, int unused, int outline, VecObjectRecord* record);
int VecRectToPolygon(VectorDocument* doc, const VecTransform* t, const VecObjectRecord* rect, VecPolygonDesc* out);
// The four corners of the box two corners span, in the order the box is
// drawn: (x1, y1), (x1, y2), (x2, y2), (x2, y1), each with its corner's z.
void VecRectCorners(const VecVertex& a, const VecVertex& b, VecVertex out[4]);
